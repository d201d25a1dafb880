#pragma once

#include "core/Failure.h"
#include "run/CommandLine.h"

#include <QString>

namespace kelvane {

// Where a program named by a setting is found: a name with a directory part as it is; a bare name in the
// working directory when a file of that name is there, otherwise on PATH. Empty when there is none.
QString findProgram(const QString& name);

// What Setup shows beside a program field: "found: " and the full path findProgram gives, or "not found".
QString programLookupText(const QString& name);

// Why a program did not start, from QProcess's text ("execvp: Permission denied"): the system's error
// number and its reason where the text names one.
Failure processStartFailure(const QString& processError);

// Starts a program without a window and leaves it to itself: it outlives Kelvane (the viewer, the
// converter, an X server). Throws FailureError when it cannot start. A program a command waits for runs
// through ProgramRun instead.
void startProgram(const CommandLine& command);

} // namespace kelvane
