#include "post/RunAnimate.h"

#include "core/ErrorReport.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "post/AnimateCommand.h"
#include "post/CurrentResult.h"
#include "run/ProgramRunner.h"

#include <QGuiApplication>

namespace kelvane {

void runAnimate(const SharedState& state, const Settings& settings, Dialogs& dialogs,
                const ResultsControlsValues& values)
{
    const QString result = currentResultOrTell(state, dialogs);
    if (result.isEmpty())
        return;
    try {
        const QString program = readFileSetting(settings, fileSettings::animate());
        const QString found = locateProgram(settings, fileSettings::animate());
        if (found.isEmpty()) {
            showError(dialogs, QStringLiteral("could not find animate post-processor"));
            return;
        }
        startProgram(animateCommand(program, values, result).foundAt(found));
    } catch (const FailureError& error) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        showError(dialogs, report::runForm(QStringLiteral("error starting animate"), error.failure()));
    }
}

} // namespace kelvane
