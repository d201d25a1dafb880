#pragma once

#include "post/Tabulation.h"

#include <functional>

namespace kelvane {

class Dialogs;
class Settings;
class SharedState;
class TableWindow;
class TempNames;

// Runs the tabulator on the current result and waits for it; the table it wrote goes into the table
// window (given by a function, so the window is created only when there is a table) and its file is
// deleted. Reports every failure itself.
void runTabulator(const SharedState& state, const Settings& settings, Dialogs& dialogs, TempNames& names,
                  const TabulationOptions& options, const std::function<TableWindow&()>& tableWindow);

} // namespace kelvane
