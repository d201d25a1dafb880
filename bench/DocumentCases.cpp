#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/ProblemDocument.h"
#include "core/TextEditor.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace kelvane::bench {

namespace {
constexpr int problemLines = 400000;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

QList<CaseResult> documentCases(const BenchContext& context)
{
    const QDir dir(context.workDir);
    const QString source = dir.filePath(QStringLiteral("large problem.cab"));
    const QByteArray bytes = problemFileBytes(problemLines);
    writeBytes(source, bytes);

    BenchApp app(context);
    app.createWindow();
    MainWindow& window = *app.window;
    window.resize(1000, 700);
    showAndExpose(window);
    TextEditor& editor = window.editor();

    QPlainTextEdit plain;
    plain.resize(editor.widget().size());
    showAndExpose(plain);

    CaseResult open;
    open.name = QStringLiteral("Open 20 MB problem file");
    open.limit = 1.15;
    runPaired(
        open, context.runs,
        [&] {
            plain.clear();
            settle();
            return timeOnce([&] {
                QFile file(source);
                file.open(QIODevice::ReadOnly);
                plain.setPlainText(QString::fromUtf8(file.readAll()));
                waitForPaint(*plain.viewport());
            });
        },
        [&] {
            window.document().fileNew();
            settle();
            return timeOnce([&] {
                window.document().openTextFile(source);
                waitForPaint(viewportOf(editor));
            });
        });
    if (editor.lineCount() < problemLines)
        open.failures
            << QStringLiteral("the editor holds %1 lines, not %2").arg(editor.lineCount()).arg(problemLines);
    if (app.state.textChanged() || app.state.problemFile() != source)
        open.failures << QStringLiteral("the document is not the opened file, unchanged");
    if (!app.dialogs.messages().isEmpty())
        open.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));
    plain.clear();

    CaseResult save;
    save.name = QStringLiteral("Save 20 MB problem file");
    save.limit = 1.5;
    const QString copy = dir.filePath(QStringLiteral("baseline copy.cab"));
    runPaired(
        save, context.runs,
        [&] {
            return timeOnce([&] {
                QSaveFile file(copy);
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
                file.commit();
            });
        },
        [&] {
            app.state.setTextChanged(true);
            return timeOnce([&] { window.document().saveTextFile(); });
        });
    // The file read and saved unchanged gains exactly one line end.
    if (readAll(source) != bytes + QByteArrayLiteral("\r\n"))
        save.failures << QStringLiteral("the saved file is not the text read plus one CR LF");
    if (app.state.textChanged())
        save.failures << QStringLiteral("the document still counts as changed after saving");
    if (!app.dialogs.messages().isEmpty())
        save.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));

    // The case saves the text as it was read; a save after an edit converts the whole text again.
    QList<double> edited;
    for (int i = 0; i < context.runs; ++i) {
        editor.replaceRange(0, 0, QStringLiteral("x"));
        edited << timeOnce([&] { window.document().saveTextFile(); });
    }
    save.notes << QStringLiteral("after an edit: median %1 ms").arg(statsOf(edited).median * 1e3, 0, 'f', 1);
    if (!readAll(source).startsWith(QByteArray(context.runs, 'x') + bytes.left(10)))
        save.failures << QStringLiteral("the edited text was not saved");

    window.document().fileNew();
    return {open, save};
}

} // namespace kelvane::bench
