/*
 * Times the main window's editor against a QPlainTextEdit on a 400,000-line problem of about 20
 * MB. Opening is also compared with a floor of reading and decoding alone. It goes on to moving
 * the caret, saving against a plain QSaveFile write, and keeping a recovery copy. The steps share
 * one window, document and source file, and must run in this order: the caret cases need the
 * opened text, and saving writes back the file that was opened. Returns open, the two caret cases,
 * save and recovery.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/ProblemDocument.h"
#include "core/RecoveryStore.h"
#include "core/TextEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>

namespace kelvane::bench {

namespace {
constexpr int problemLines = 400000;

// A file that cannot be opened gives an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Ctrl+End, then the caret to the start of line 200,000, each from the top of the text and until painted.
QList<CaseResult> caretCases(const BenchContext& context, TextEditor& editor, QPlainTextEdit& plain,
                             const QString& fileText)
{
    // The plain editor is given the text before any timing, so only the caret move and its paint
    // are measured.
    plain.setPlainText(fileText);
    settle();
    const int targetLine = 200000;
    // Every line of the problem has the same length.
    const int lineLength = int(editor.text().indexOf(QLatin1Char('\n'))) + 1;
    QList<CaseResult> results;
    for (const bool toEnd : {true, false}) {
        CaseResult result;
        result.name = toEnd ? QStringLiteral("Caret to the end of 20 MB (Ctrl+End)")
                            : QStringLiteral("Caret to line 200,000 of 20 MB");
        result.goal = CaseResult::Goal::Absolute;
        result.limit = 0.1;
        // Ctrl+End is sent straight to the widget as a key press, as typing it would.
        auto press = [](QWidget& widget) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::sendEvent(&widget, &key);
        };
        // Each run times the plain editor and then the program's editor. Both start from the top
        // and wait for that paint, so no pending paint from the last move falls inside the timing.
        runPaired(
            result, context.runs,
            [&] {
                plain.moveCursor(QTextCursor::Start);
                waitForPaint(*plain.viewport());
                return timeOnce([&] {
                    if (toEnd) {
                        press(plain);
                    } else {
                        plain.setTextCursor(QTextCursor(plain.document()->findBlockByNumber(targetLine)));
                        plain.ensureCursorVisible();
                    }
                    waitForPaint(*plain.viewport());
                });
            },
            [&] {
                editor.select(0, 0);
                waitForPaint(viewportOf(editor));
                return timeOnce([&] {
                    if (toEnd)
                        press(editor.widget());
                    else
                        editor.select(targetLine * lineLength, 0);
                    waitForPaint(viewportOf(editor));
                });
            });
        const int expected = toEnd ? editor.length() : targetLine * lineLength;
        if (editor.selectionStart() != expected || (!toEnd && editor.lineOf(expected) != targetLine))
            result.failures
                << QStringLiteral("the caret is at %1, not at %2").arg(editor.selectionStart()).arg(expected);
        // The caret's line must be on screen: not above the first visible line, and at most 100
        // lines below it.
        if (editor.firstVisibleLine() > editor.lineOf(expected) ||
            editor.lineOf(expected) - editor.firstVisibleLine() > 100)
            result.failures << QStringLiteral("the caret's line is not shown");
        results << result;
    }
    return results;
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

    // The plain editor is given the same size as the program's editor, so both paint the same
    // area.
    QPlainTextEdit plain;
    plain.resize(editor.widget().size());
    showAndExpose(plain);

    CaseResult open;
    open.name = QStringLiteral("Open 20 MB problem file");
    open.limit = 0.15;
    open.floorLimit = 2.5;
    QString decoded;
    // Three timings per run: reading and decoding alone, the plain editor loading and painting,
    // and the document opening the file until the editor is painted.
    runWithFloor(
        open, context.runs, [&] { return timeReadAndDecode(source, decoded); },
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
            // Each run opens into a new empty document, so no run reuses the text of the previous
            // one.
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
    // After opening, the document must be unchanged and must name the source file.
    if (app.window->document().textChanged() || app.window->document().problemFile() != source)
        open.failures << QStringLiteral("the document is not the opened file, unchanged");
    if (!app.dialogs.messages().isEmpty())
        open.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));
    // The caret to the end (Ctrl+End) and to line 200,000 of the opened text, until painted.
    const QList<CaseResult> moves = caretCases(context, editor, plain, QString::fromUtf8(bytes));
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
            // The document is marked changed before each timed save. The check below then shows
            // whether saving clears the mark.
            app.window->document().setTextChanged(true);
            return timeOnce([&] { window.document().saveTextFile(); });
        });
    // The file read and saved unchanged gains exactly one line end.
    if (readAll(source) != bytes + QByteArrayLiteral("\r\n"))
        save.failures << QStringLiteral("the saved file is not the text read plus one CR LF");
    if (app.window->document().textChanged())
        save.failures << QStringLiteral("the document still counts as changed after saving");
    if (!app.dialogs.messages().isEmpty())
        save.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));

    // The case saves the text as it was read; a save after an edit converts the whole text again.
    QList<double> edited;
    // Each run puts one x at the start, so after all runs the file must begin with context.runs x
    // characters, as checked below.
    for (int i = 0; i < context.runs; ++i) {
        editor.replaceRange(0, 0, QStringLiteral("x"));
        edited << timeOnce([&] { window.document().saveTextFile(); });
    }
    save.notes << QStringLiteral("after an edit: median %1 ms").arg(statsOf(edited).median * 1e3, 0, 'f', 1);
    if (!readAll(source).startsWith(QByteArray(context.runs, 'x') + bytes.left(10)))
        save.failures << QStringLiteral("the edited text was not saved");

    // Keeping the unsaved text for crash recovery: what the window does itself (take the text and hand it
    // to the writer's thread) against taking the text alone; the write to the disk is not on its time.
    CaseResult recovery;
    recovery.name = QStringLiteral("Recovery file of 20 MB unsaved text");
    recovery.limit = 1.5;
    // The recovery store writes into its own folder in the work folder.
    window.document().enableRecovery(
        std::make_unique<RecoveryStore>(dir.filePath(QStringLiteral("recovery"))), 3600 * 1000);
    RecoveryStore& store = *window.document().recovery();
    int written = 0;
    // written counts the store's saved signals, which the timed side waits on.
    QObject::connect(&store, &RecoveryStore::saved, &store, [&written] { ++written; });
    QList<double> toDisk;
    runPaired(
        recovery, context.runs,
        [&] {
            // After an edit too, so the editor has to convert its text again as it does for the case.
            editor.replaceRange(0, 0, QStringLiteral("y"));
            return timeOnce([&] { (void)editor.text().size(); });
        },
        [&] {
            editor.replaceRange(0, 0, QStringLiteral("y"));
            const int before = written;
            QElapsedTimer whole;
            whole.start();
            const double onWindow = timeOnce([&] { window.document().keepUnsavedText(); });
            // Waits for the writer's thread to save, outside the timed part, so toDisk covers the
            // whole time until the file is on the disk.
            while (written == before)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            toDisk << whole.nsecsElapsed() / 1e9;
            return onWindow;
        });
    RecoveredText kept;
    // The recovery file must decode and hold exactly the editor's current text.
    if (!RecoveryStore::decode(readAll(store.fileName()), kept) || kept.text != editor.text())
        recovery.failures << QStringLiteral("the recovery file does not hold the editor's text");
    recovery.notes
        << QStringLiteral("until on the disk: median %1 ms").arg(statsOf(toDisk).median * 1e3, 0, 'f', 1);
    window.document().dropUnsavedText();

    // The unsaved text is dropped and a new document opened, so the window is left empty.
    window.document().fileNew();
    return QList<CaseResult>{open} + moves + QList<CaseResult>{save, recovery};
}

} // namespace kelvane::bench
