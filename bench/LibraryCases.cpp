/*
 * Times two library features, each against a plain baseline, in one shared window: keyword help
 * that finds an entry near the end of a 5 MB help file, and the object browser reading generated
 * database files. Both cases write their input into the work directory, which libraryCases sets as
 * the library folder before the window is made. Each case pairs a baseline with the feature
 * through runPaired, then checks what the feature shows and whether any message was given.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/EditorChoice.h"
#include "core/TextEditor.h"
#include "library/KeywordHelp.h"
#include "library/KeywordHelpWindow.h"
#include "library/ObjectBrowser.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>

namespace kelvane::bench {

namespace {

// 5 MiB, 5,242,880 bytes, with the keyword's entry placed by helpFileBytes.
constexpr qsizetype helpFileSize = 5 * 1024 * 1024;
constexpr int databaseSections = 20;
// Spread over the sections, so the first section should list 10,000 / 20 = 500 objects.
constexpr int databaseObjects = 10000;

CaseResult keywordHelpCase(const BenchContext& context, BenchApp& app)
{
    const QString keyword = QStringLiteral("winch");
    const QString path = QDir(context.workDir).filePath(QStringLiteral("keyword.clp"));
    writeBytes(path, helpFileBytes(helpFileSize, keyword));

    TextEditor& editor = app.window->editor();
    // The editor holds "Winch" while the entry is ":winch", and the check after the runs compares
    // the two without regard to case.
    editor.setText(QStringLiteral("  Winch = 2\n"));
    editor.select(2, 5);
    KeywordHelp help(app.settings, app.dialogs, editor, *app.window, makeTextEditor);

    QPlainTextEdit plain;
    plain.resize(700, 500);
    showAndExpose(plain);

    CaseResult result;
    result.name = QStringLiteral("Keyword help, entry near the end of 5 MB");
    result.limit = 0.3;
    runPaired(
        result, context.runs,
        [&] {
            // Baseline: the whole file goes into a QPlainTextEdit, a whole-word search finds
            // ":winch", and the view scrolls to its block until painted.
            plain.clear();
            settle();
            return timeOnce([&] {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                plain.setPlainText(QString::fromUtf8(file.readAll()));
                const QTextCursor found =
                    plain.document()->find(QLatin1Char(':') + keyword, 0, QTextDocument::FindWholeWords);
                plain.setTextCursor(found);
                // A QPlainTextEdit scroll bar counts blocks, so the block number brings the entry
                // to the top.
                plain.verticalScrollBar()->setValue(found.block().blockNumber());
                waitForPaint(*plain.viewport());
            });
        },
        [&] {
            // After the first run the help window exists; its text is emptied so that no run
            // starts with the entry already shown.
            if (help.window())
                help.window()->helpText().setText(QString());
            settle();
            return timeOnce([&] {
                help.showHelpForSelection();
                if (help.window())
                    waitForPaint(viewportOf(help.window()->helpText()));
            });
        });
    if (!help.window() || !help.window()->isVisible()) {
        result.failures << QStringLiteral("the help window is not shown");
    } else {
        const TextEditor& found = help.window()->helpText();
        // The plain widget's selection starts where the found entry begins, and the help window's
        // selection must start at the same place.
        const int expectedAt = plain.textCursor().selectionStart();
        if (found.selectedText().compare(QLatin1Char(':') + keyword, Qt::CaseInsensitive) != 0 ||
            found.selectionStart() != expectedAt)
            result.failures << QStringLiteral("the entry selected is at %1, not at %2")
                                   .arg(found.selectionStart())
                                   .arg(expectedAt);
    }
    // Any message the dialogs recorded during the runs fails the case.
    if (!app.dialogs.messages().isEmpty())
        result.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));
    // Hidden so it does not stay up during the database case.
    if (help.window())
        help.window()->hide();
    return result;
}

CaseResult databaseCase(const BenchContext& context, BenchApp& app)
{
    QStringList paths;
    for (const ObjectBrowser::Kind& kind : ObjectBrowser::kinds()) {
        // One file for each kind, under the name the kind gives, each holding 20 sections and
        // 10,000 objects labelled with the kind's caption.
        paths << QDir(context.workDir).filePath(kind.databaseFile);
        writeBytes(paths.last(), databaseBytes(databaseSections, databaseObjects, kind.caption));
    }

    CaseResult result;
    result.name = QStringLiteral("Object databases, 4 x 10,000 objects");
    result.limit = 1.5;
    std::unique_ptr<ObjectBrowser> browser;
    qsizetype lines = 0;
    runPaired(
        result, context.runs,
        [&] {
            // Baseline: counts the lines of every file through QTextStream, the least any reader
            // of them must do.
            return timeOnce([&] {
                lines = 0;
                for (const QString& path : paths) {
                    QFile file(path);
                    file.open(QIODevice::ReadOnly);
                    QTextStream stream(&file);
                    QString line;
                    while (stream.readLineInto(&line))
                        ++lines;
                }
            });
        },
        [&] {
            // The old browser is destroyed before the new one is built, so two never exist at
            // once.
            browser.reset();
            browser = std::make_unique<ObjectBrowser>(app.settings, app.dialogs, app.window->editor(),
                                                      makeTextEditor);
            return timeOnce([&] { browser->readDatabaseFiles(); });
        });
    // The checks read the browser from the last run; a widget that is not found is reported as -1.
    const auto* sections = browser->findChild<QComboBox*>(QStringLiteral("cmbSection"));
    const auto* objects = browser->findChild<QListWidget*>(QStringLiteral("lstObjects"));
    if (!sections || sections->count() != databaseSections)
        result.failures << QStringLiteral("the first database shows %1 sections, not %2")
                               .arg(sections ? sections->count() : -1)
                               .arg(databaseSections);
    if (!objects || objects->count() != databaseObjects / databaseSections)
        result.failures << QStringLiteral("the first section shows %1 objects, not %2")
                               .arg(objects ? objects->count() : -1)
                               .arg(databaseObjects / databaseSections);
    result.notes << QStringLiteral("%1 lines read by the baseline").arg(lines);
    return result;
}

} // namespace

QList<CaseResult> libraryCases(const BenchContext& context)
{
    BenchApp app(context);
    // Written before createWindow so the window is made with the work directory as the library
    // folder; the trailing slash ends the folder name.
    app.settings.write(Settings::files, Settings::libDir, context.workDir + QLatin1Char('/'));
    app.createWindow();
    app.window->resize(1000, 700);
    showAndExpose(*app.window);
    // A braced list is evaluated left to right, so the help case runs before the database case.
    return {keywordHelpCase(context, app), databaseCase(context, app)};
}

} // namespace kelvane::bench
