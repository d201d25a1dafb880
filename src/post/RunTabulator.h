#pragma once

#include "post/Tabulation.h"

#include <functional>

class QObject;

namespace kelvane {

class Dialogs;
class ProgramRun;
class Settings;
class SharedState;
class TableWindow;
class TempNames;

// Runs the tabulator on the current result in the background. When it has ended, the table it wrote goes
// into the table window (given by a function, so the window is created only when there is a table) and
// its file is deleted; a run that was stopped shows nothing and leaves no file. Reports every failure
// itself. Returns the run (a child of owner, gone once the command is over), or nullptr when the command
// ended before a program started.
ProgramRun* runTabulator(const SharedState& state, const Settings& settings, Dialogs& dialogs,
                         TempNames& names, const TabulationOptions& options,
                         const std::function<TableWindow&()>& tableWindow, QObject* owner);

} // namespace kelvane
