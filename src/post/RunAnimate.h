#pragma once

#include "post/ResultsControlsValues.h"

namespace kelvane {

class Dialogs;
class Settings;
class SharedState;

// Starts the animation viewer on the current result and returns at once; reports every failure itself.
void runAnimate(const SharedState& state, const Settings& settings, Dialogs& dialogs,
                const ResultsControlsValues& values);

} // namespace kelvane
