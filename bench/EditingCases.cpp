/*
 * Benchmarks two editing operations of the main window against a QPlainTextEdit doing equivalent
 * work, and records correctness failures alongside the timings. editingCases builds one BenchApp
 * window and hands it first to replaceAllCase and then to lineIndicatorCase, so both cases use the
 * same editor; the editor's text is emptied afterwards. Each case times a baseline closure and a
 * program closure through runPaired. It then checks the editor's final text, undo history, dialog
 * messages or line indicator against values computed independently here.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/EditorServices.h"
#include "core/TextEditor.h"
#include "search/EditorSearch.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>

namespace kelvane::bench {

namespace {

constexpr int replaceLines = 100000; // one match per line: 100,000 matches in about 5 MB
// Lines of the text the line indicator case loads; the expected indicator total is this plus one.
constexpr int indicatorLines = 1000000;
// Caret moves timed per run; the reported time is the run's total divided by this count.
constexpr int refreshesPerRun = 20000;

bool isWordChar(QChar c)
{
    // Underscore counts as a word character, so buoy inside surface_buoy or buoy_2 is not a whole
    // word.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The baseline's one pass: every whole-word occurrence replaced while copying the text once.
QString replaceWholeWords(const QString& text, const QString& what, const QString& with)
{
    QString out;
    // Leaves a quarter more room than the input, since replacements can grow the text, as buoy (4)
    // to surface_buoy (12) does.
    out.reserve(text.size() + text.size() / 4);
    qsizetype from = 0;
    // The next search always starts after the whole occurrence, even a rejected one, so
    // overlapping occurrences are never examined.
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.size())) {
        const qsizetype end = at + what.size();
        // A rejected match stays in the copy because from is not advanced past it.
        if ((at > 0 && isWordChar(text[at - 1])) || (end < text.size() && isWordChar(text[end])))
            continue;
        out += QStringView(text).mid(from, at - from);
        out += with;
        from = end;
    }
    // The tail after the last replaced match, or the whole text when nothing was replaced.
    out += QStringView(text).mid(from);
    return out;
}

// The baseline reads the QPlainTextEdit's text, replaces with replaceWholeWords and sets it back;
// the program runs replaceAll on its editor; both wait for the next paint, so drawing is inside
// the timing.
CaseResult replaceAllCase(const BenchContext& context, BenchApp& app)
{
    const QString find = QStringLiteral("buoy");
    const QString replacement = QStringLiteral("surface_buoy");
    const QString text = textWithMatches(replaceLines, find);
    // Computed once by the baseline function, so the editor's result is checked against an
    // independent replacement.
    const QString expected = replaceWholeWords(text, find, replacement);

    TextEditor& editor = app.window->editor();
    QPlainTextEdit plain;
    // Same size as the editor widget, so both repaint the same area.
    plain.resize(editor.widget().size());
    showAndExpose(plain);

    CaseResult result;
    result.name = QStringLiteral("Replace All, 100,000 matches in 5 MB");
    // With the default ratio goal, the editor's median must be at most half the baseline's.
    result.limit = 0.5;
    int count = 0;
    runPaired(
        result, context.runs,
        [&] {
            // Reloading before each run undoes the previous run's replacement; loading and
            // settling stay outside timeOnce.
            plain.setPlainText(text);
            settle();
            return timeOnce([&] {
                plain.setPlainText(replaceWholeWords(plain.toPlainText(), find, replacement));
                waitForPaint(*plain.viewport());
            });
        },
        [&] {
            editor.setText(text);
            settle();
            // Cleared before every run, so afterwards the messages hold only the last run's
            // report, checked below.
            app.dialogs.clearMessages();
            return timeOnce([&] {
                count = replaceAll(editor, app.dialogs, find, replacement, FindOptions{true, true});
                waitForPaint(viewportOf(editor));
            });
        });
    // count holds the last run's figure.
    if (count != replaceLines)
        result.failures << QStringLiteral("%1 replacements, not %2").arg(count).arg(replaceLines);
    if (editor.text() != expected)
        result.failures << QStringLiteral(
            "the text after Replace All is not the text with every match replaced");
    // One undo step takes the whole Replace All back.
    editor.undo();
    // Besides restoring the text, the single undo must leave nothing further to undo.
    if (editor.text() != text || editor.canUndo())
        result.failures << QStringLiteral("one undo does not take Replace All back whole");
    if (app.dialogs.messages() != QStringList{QStringLiteral("found %1 matches").arg(replaceLines)})
        result.failures << QStringLiteral("told: ") + app.dialogs.messages().join(QStringLiteral("; "));
    return result;
}

// Measures the per-call cost of updateLineIndicator on a 1,000,000-line text, against asking a
// QPlainTextEdit for the caret's block number and the block count.
CaseResult lineIndicatorCase(const BenchContext& context, BenchApp& app)
{
    TextEditor& editor = app.window->editor();
    editor.setText(manyLines(indicatorLines));
    settle();
    const int length = editor.length();
    // Looked up among the window's children; without it the case ends with a failure and no
    // timings.
    auto* services = app.window->findChild<EditorServices*>();

    CaseResult result;
    result.name = QStringLiteral("Line indicator refresh, 1,000,000 lines");
    result.goal = CaseResult::Goal::Absolute;
    // Absolute goal in seconds: the median per refresh must be below 5 microseconds, which the us
    // unit shows as 5.00 us.
    result.limit = 5e-6;
    result.unit = QStringLiteral("us");
    if (!services) {
        result.failures << QStringLiteral("the main window has no editor services");
        return result;
    }

    // Per refresh, averaged over one run of random caret moves; moving the caret is not timed.
    auto refreshes = [&](const std::function<void()>& refresh) {
        // A fixed seed makes every run, on both sides, visit the same caret positions.
        QRandomGenerator random(20261214);
        qint64 nanoseconds = 0;
        QElapsedTimer timer;
        for (int i = 0; i < refreshesPerRun; ++i) {
            // Positions run from 0 to length inclusive, so the caret can land after the last
            // character.
            editor.select(random.bounded(length + 1), 0);
            timer.start();
            refresh();
            nanoseconds += timer.nsecsElapsed();
        }
        // For example, 40,000,000 ns over 20,000 refreshes gives 2e-6 s, shown as 2.00 us.
        return double(nanoseconds) / 1e9 / refreshesPerRun;
    };
    // The baseline: the same two questions asked of a QPlainTextEdit holding the same text.
    QPlainTextEdit plain;
    plain.setPlainText(editor.text());
    // volatile keeps the baseline's reads from being optimised away.
    volatile int sink = 0;
    runPaired(
        result, context.runs,
        [&] {
            return refreshes([&] {
                const QTextCursor cursor = plain.textCursor();
                sink = cursor.blockNumber() + plain.document()->blockCount();
            });
        },
        [&] { return refreshes([&] { services->updateLineIndicator(); }); });
    (void)sink;

    // Checked after the last refresh: the one-based line of the selection start, out of
    // indicatorLines + 1 lines.
    const QString expected =
        QStringLiteral("%1 of %2").arg(editor.lineOf(editor.selectionStart()) + 1).arg(indicatorLines + 1);
    if (app.window->lineIndicator().text() != expected)
        result.failures << QStringLiteral("the indicator reads \"%1\", not \"%2\"")
                               .arg(app.window->lineIndicator().text(), expected);
    return result;
}

} // namespace

QList<CaseResult> editingCases(const BenchContext& context)
{
    BenchApp app(context);
    app.createWindow();
    // A fixed size, so every case draws the same area.
    app.window->resize(1000, 700);
    showAndExpose(*app.window);
    // Brace initialisation runs replaceAllCase before lineIndicatorCase, which loads its own text
    // over the editor.
    QList<CaseResult> results{replaceAllCase(context, app), lineIndicatorCase(context, app)};
    app.window->editor().setText(QString());
    return results;
}

} // namespace kelvane::bench
