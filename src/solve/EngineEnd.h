#pragma once

#include <QString>

namespace kelvane {

// How a run of the cable engine ended, as the solve found it: a result file or none, or stopped by the user.
enum class EngineOutcome { ResultWritten, NoResult, Stopped };

// How the engine process itself ended: its exit code, or, when it crashed, the signal that ended it (on
// Windows the crash code).
struct EngineExit
{
    bool crashed = false;
    int code = 0;
};

// The engine window's status at the end of a run. An engine that crashed or exited non-zero may have
// written only part of its result, and the status says so.
QString engineEndText(EngineOutcome outcome, const EngineExit& exit);

} // namespace kelvane
