/*
 * Starts the animation viewer on the current result. If there is none the user is told and nothing
 * runs; otherwise the viewer program from settings starts with the command line built from the
 * Results Controls values.
 */
#include "post/RunAnimate.h"

#include "core/FileSettings.h"
#include "post/AnimateCommand.h"
#include "post/CurrentResult.h"
#include "run/ProgramRunner.h"

namespace kelvane {

void runAnimate(const SharedState& state, const Settings& settings, Dialogs& dialogs,
                const ResultsControlsValues& values)
{
    const QString result = currentResultOrTell(state, dialogs);
    if (result.isEmpty())
        return;
    startProgramOrTell(settings, fileSettings::animate(), dialogs,
                       QStringLiteral("could not find animate post-processor"),
                       QStringLiteral("error starting animate"),
                       [&](const QString& program) { return animateCommand(program, values, result); });
}

} // namespace kelvane
