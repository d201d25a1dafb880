#pragma once

#include "post/ResultsControlsValues.h"
#include "run/CommandLine.h"

namespace kelvane {

// The viewer's command line: the program as stored, the drawing options in their fixed order, then
// " -in " and the result file.
CommandLine animateCommand(const QString& program, const ResultsControlsValues& values,
                           const QString& resultFile);

} // namespace kelvane
