/*
 * Times tabulation output of about 20 MB arriving in the table window, against two baselines. A
 * table is written once and named through FAKE_TESSARY_TABLE, and the settings point the tessary
 * program and the temp folder at the work folder. runWithFloor gets three closures. The floor runs
 * the program, then reads and decodes its output. The baseline also sets that output into a plain
 * QPlainTextEdit and waits for the paint. The program side calls runTabulator and processes events
 * until the run object is gone. After the runs, a line count that differs from the plain editor's,
 * any message, or any leftover .tm? file is recorded as a failure.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/EditorChoice.h"
#include "core/TextEditor.h"
#include "post/RunTabulator.h"
#include "post/TableWindow.h"
#include "run/ProgramRun.h"
#include "run/TempNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>

namespace kelvane::bench {

namespace {
constexpr qsizetype tableSize = 20 * 1024 * 1024;
}

QList<CaseResult> tableCases(const BenchContext& context)
{
    const QDir dir(context.workDir);
    const QString table = dir.filePath(QStringLiteral("table source.txt"));
    // The table is written once and shared by all runs of all three closures.
    const QByteArray bytes = tableBytes(tableSize);
    writeBytes(table, bytes);
    const QString resultFile = dir.filePath(QStringLiteral("run.crs"));
    writeBytes(resultFile, QByteArrayLiteral("cable results\r\n"));
    const QString tessary = QDir(context.fakesDir).filePath(QStringLiteral("fake_tessary"));
    qputenv("FAKE_TESSARY_TABLE", table.toLocal8Bit());

    BenchApp app(context);
    app.settings.write(Settings::files, Settings::tessary, tessary);
    app.settings.write(Settings::files, Settings::tmpDir, context.workDir + QLatin1Char('/'));
    // A temp result file marked as unsaved is set up before any run.
    app.state.setTempResultFile(resultFile);
    app.state.setResultsSaved(false);
    TempNames names;
    TabulationOptions options;
    options.symbols = QStringList{QStringLiteral("T"), QStringLiteral("Sn")};
    TableWindow window(app.dialogs, makeTextEditor);

    QPlainTextEdit plain;
    // The plain editor gets the table widget's size, so both paint the same area.
    plain.resize(window.table().widget().size());
    showAndExpose(plain);

    CaseResult result;
    result.name = QStringLiteral("Tabulation output of 20 MB into the table window");
    result.limit = 0.15;
    result.floorLimit = 2.5;
    const QString baselineOutput = dir.filePath(QStringLiteral("baseline table.tm0"));
    QString decoded;
    runWithFloor(
        result, context.runs,
        [&] {
            // The least any program can do: run the tabulator, then read and decode what it wrote.
            const double run = timeOnce([&] {
                // QProcess::execute blocks until the program exits, so this times the whole run.
                QProcess::execute(tessary, {QStringLiteral("-static"), baselineOutput});
            });
            const double read = timeReadAndDecode(baselineOutput, decoded);
            // The output is removed after each run, so the check for leftover files at the end
            // does not see it.
            QFile::remove(baselineOutput);
            return run + read;
        },
        [&] {
            // Clearing the old text and settling happen before the clock starts, so removing the
            // previous run's text is not timed.
            plain.clear();
            settle();
            return timeOnce([&] {
                // The same stand-in run to its end, then the file read and shown as Open's baseline does.
                QProcess::execute(tessary, {QStringLiteral("-static"), baselineOutput});
                QFile file(baselineOutput);
                file.open(QIODevice::ReadOnly);
                plain.setPlainText(QString::fromUtf8(file.readAll()));
                waitForPaint(*plain.viewport());
                file.remove();
            });
        },
        [&] {
            window.table().setText(QString());
            settle();
            return timeOnce([&] {
                // The QPointer becomes null when the ProgramRun object is destroyed, and that ends
                // the wait loop below.
                const QPointer<ProgramRun> run = runTabulator(
                    app.state, app.settings, app.dialogs, names, options,
                    [&]() -> TableWindow& { return window; }, nullptr);
                // WaitForMoreEvents sleeps until an event arrives instead of spinning.
                while (run)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                waitForPaint(viewportOf(window.table()));
            });
        });
    qunsetenv("FAKE_TESSARY_TABLE");

    if (!window.isVisible())
        result.failures << QStringLiteral("the table window is not shown");
    // Both sides show output from the same table, so equal counts mean the whole output reached
    // the window.
    if (window.table().lineCount() != plain.document()->blockCount())
        result.failures << QStringLiteral("the table window holds %1 lines, not %2")
                               .arg(window.table().lineCount())
                               .arg(plain.document()->blockCount());
    if (!app.dialogs.messages().isEmpty())
        result.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));
    // The temp folder is the work folder, so this pattern catches the floor's output as well as
    // anything the tabulation left behind.
    const QStringList leftOver = dir.entryList({QStringLiteral("*.tm?")}, QDir::Files);
    if (!leftOver.isEmpty())
        result.failures << QStringLiteral("temporary files left behind: ") +
                               leftOver.join(QStringLiteral(", "));
    window.hide();
    return {result};
}

} // namespace kelvane::bench
