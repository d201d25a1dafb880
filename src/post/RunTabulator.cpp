/*
 * Runs the tessary tabulator on the current result into a temporary file, then loads that file
 * into the table window once the program ends. The temporary name comes from TempNames and is
 * released after a finish or stop, after a failed start, when the program cannot be found, and in
 * the exception handler. The started run is returned so the caller can follow it. Errors are shown
 * through the given dialogs.
 */
#include "post/RunTabulator.h"

#include "core/BringToFront.h"
#include "core/ErrorReport.h"
#include "core/FileMove.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "post/CurrentResult.h"
#include "post/TableWindow.h"
#include "run/ProgramRun.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

namespace {

// Whatever the tabulator left at its output name goes: a file, a link, a FIFO or an empty folder.
void removeOutput(const QString& output)
{
    const QFileInfo info(output);
    // A real directory needs rmdir; a symbolic link, even one to a folder, is removed as a file so
    // its target stays.
    if (info.isDir() && !info.isSymLink())
        QDir().rmdir(output);
    else
        removeFileQuietly(output);
}

void reportFailure(Dialogs& dialogs, const QString& output, const Failure& failure)
{
    removeFileQuietly(output);
    showError(dialogs, report::runForm(QStringLiteral("error starting tessary"), failure));
}

// The steps after the tabulator has ended.
void showTable(Dialogs& dialogs, const QString& output, const QStringList& symbols,
               const std::function<TableWindow&()>& tableWindow)
{
    try {
        // Anything other than a regular file at the output name means the tabulator failed, and
        // whatever is there is removed.
        if (!QFileInfo(output).isFile()) {
            removeOutput(output);
            showError(dialogs, QStringLiteral("error running tessary"));
            return;
        }
        // The file is read within the table size limit and deleted before the window is touched,
        // so a later failure leaves no output behind.
        const QByteArray table = readRegularFile(output, readLimits::table);
        removeFileQuietly(output);
        // The window is made only now, when there is a table to show.
        TableWindow& window = tableWindow();
        window.setTable(table, symbols);
        bringToFront(window);
    } catch (const FailureError& error) {
        reportFailure(dialogs, output, error.failure());
    }
}

} // namespace

ProgramRun* runTabulator(const SharedState& state, const Settings& settings, Dialogs& dialogs,
                         TempNames& names, const TabulationOptions& options,
                         const std::function<TableWindow&()>& tableWindow, QObject* owner)
{
    const QString result = currentResultOrTell(state, dialogs);
    if (result.isEmpty())
        return nullptr;
    if (options.symbols.isEmpty()) {
        showInformation(dialogs, QStringLiteral("must select variables to tabulate"));
        return nullptr;
    }
    QString output;
    try {
        output = makeTempName(names, settings, dialogs);
        if (output.isEmpty())
            throw FailureError(52, QStringLiteral("Bad file name or number"));
        // The stored program name goes on the command line, while the located path is attached
        // through foundAt.
        const QString program = readFileSetting(settings, fileSettings::tessary());
        const QString found = locateProgramOrTell(settings, fileSettings::tessary(), dialogs,
                                                  QStringLiteral("could not find tessary post-processor"));
        if (found.isEmpty()) {
            names.release(output);
            return nullptr;
        }
        // The run is parented to owner so it outlives this call; the handlers copy output and
        // symbols because the local variables are gone by the time they fire.
        auto* run = new ProgramRun(tabulatorCommand(program, options, result, output).foundAt(found), owner);
        QObject::connect(run, &ProgramRun::finished, run,
                         [run, &dialogs, &names, output, symbols = options.symbols, tableWindow] {
                             // Stopped by the user: not a failure; nothing is shown and nothing is left
                             // behind.
                             if (run->stopRequested())
                                 removeFileQuietly(output);
                             else
                                 showTable(dialogs, output, symbols, tableWindow);
                             // Released only after showTable has read and removed the file, so the
                             // name is not handed out again while the file is in use.
                             names.release(output);
                         });
        QObject::connect(run, &ProgramRun::failedToStart, run,
                         [&dialogs, &names, output](const Failure& failure) {
                             reportFailure(dialogs, output, failure);
                             names.release(output);
                         });
        run->start();
        return run;
    } catch (const FailureError& error) {
        reportFailure(dialogs, output, error.failure());
        names.release(output);
        return nullptr;
    }
}

} // namespace kelvane
