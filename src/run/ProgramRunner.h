#pragma once

#include "run/CommandLine.h"

#include <QString>

namespace kelvane {

// Where a program named by a setting is found: a name with a directory part as it is; a bare name in the
// working directory when a file of that name is there, otherwise on PATH. Empty when there is none.
QString findProgram(const QString& name);

// Starts a program without a window and without waiting for it. Throws FailureError when it cannot start.
void startProgram(const CommandLine& command);

// Starts a program without a window and waits, without processing interface events, until it has ended.
// The exit status is not looked at. Throws FailureError when it cannot start.
void runProgramToEnd(const CommandLine& command);

} // namespace kelvane
