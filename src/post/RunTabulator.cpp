#include "post/RunTabulator.h"

#include "core/BringToFront.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "post/CurrentResult.h"
#include "post/TableWindow.h"
#include "run/ProgramRunner.h"
#include "run/SafeKill.h"
#include "run/TempNames.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace kelvane {

void runTabulator(const SharedState& state, const Settings& settings, Dialogs& dialogs, TempNames& names,
                  const TabulationOptions& options, const std::function<TableWindow&()>& tableWindow)
{
    const QString result = currentResultOrTell(state, dialogs);
    if (result.isEmpty())
        return;
    if (options.symbols.isEmpty()) {
        showInformation(dialogs, QStringLiteral("must select variables to tabulate"));
        return;
    }
    QString output;
    try {
        output = makeTempName(names, settings, dialogs);
        if (output.isEmpty())
            throw FailureError(52, QStringLiteral("Bad file name or number"));
        const QString program = settings.file(Settings::tessary, QStringLiteral("tessary"));
        if (findProgram(program).isEmpty()) {
            showError(dialogs, QStringLiteral("could not find tessary post-processor"));
            return;
        }
        runProgramToEnd(tabulatorCommand(program, options, result, output));
        if (!QFileInfo(output).isFile()) {
            showError(dialogs, QStringLiteral("error running tessary"));
            return;
        }
        const TextFileContent table = readTextFile(output);
        safeKill(output);
        TableWindow& window = tableWindow();
        window.setTable(table, options.symbols);
        bringToFront(window);
    } catch (const FailureError& error) {
        safeKill(output);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        showError(dialogs, report::runForm(QStringLiteral("error starting tessary"), error.failure()));
    }
}

} // namespace kelvane
