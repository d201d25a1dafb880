/*
 * Times a 100 MB problem in the main window: opening it until the window answers, Ctrl+Space
 * completion at its end, caret jumps to the middle and end with their colours checked, and typing
 * right after a jump set against a 20 MB QPlainTextEdit. Each loop runs once more than it records,
 * the first run being a warm-up. All cases share one window and one document, so their order
 * matters: the open loads the text the later cases use, and the completion case leaves "ma" on the
 * last line. unstyle runs before the jump and typing runs, and uncolouredLines runs after them to
 * compare the painted lines with what the lexer gives.
 */
#include "BenchData.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/ProblemDocument.h"
#include "core/TextEditor.h"
#include "editor/LanguageFeatures.h"
#include "editor/ProblemLexer.h"
#include "editor/Scintilla.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

namespace kelvane::bench {

namespace {

using Base = QsciScintillaBase;

// Decimal megabytes: 100,000,000 bytes here, and 20,000,000 for the baseline below.
constexpr qsizetype largeBytes = qsizetype(100) * 1000 * 1000;
constexpr qsizetype baselineBytes = qsizetype(20) * 1000 * 1000;
// The median typing time must stay under 8 ms, or the typing case fails.
constexpr double typingLimitSeconds = 0.008;

double seconds(const QElapsedTimer& timer)
{
    // Nanoseconds to seconds, e.g. 2,500,000 ns gives 0.0025.
    return double(timer.nsecsElapsed()) / 1e9;
}

// What the user waits for after Return: the window handles an event posted now.
void waitForAnswer()
{
    bool answered = false;
    // A zero-delay timer fires only once the loop gets back to its events, so it marks the first
    // moment the window can answer after the work already queued.
    QTimer::singleShot(0, [&answered] { answered = true; });
    QElapsedTimer timer;
    timer.start();
    // Gives up after 60 s so that a hung open still ends; each processEvents call takes at most 20
    // ms.
    while (!answered && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The longest time the window did not handle its events within the next milliseconds.
double longestGap(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // A precise 2 ms tick; any gap between ticks much longer than that is time the loop spent
    // elsewhere.
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = timer.nsecsElapsed();
        // The first gap counts from the timer's start, so a loop that is busy at once is caught
        // too; if no tick fires, the result is 0.
        longest = qMax(longest, now - last);
        last = now;
    });
    tick.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return double(longest) / 1e9;
}

// The floor of an open: the bytes read and checked as UTF-8.
double timeReadAndCheck(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // The volatile store keeps the check from being dropped as unused, so the floor includes the
    // UTF-8 scan.
    volatile bool valid = QUtf8StringView(bytes).isValidUtf8();
    (void)valid;
    return seconds(timer);
}

// The lines on the screen whose styles are not what the lexer gives them.
QStringList uncolouredLines(QsciScintilla& editor, ProblemLexer& lexer)
{
    QStringList lines;
    // Maps the top visible line to its document line, through any folding or wrapping.
    const long first = editor.SendScintilla(Base::SCI_DOCLINEFROMVISIBLE,
                                            editor.SendScintilla(Base::SCI_GETFIRSTVISIBLELINE));
    const long count = editor.SendScintilla(Base::SCI_LINESONSCREEN);
    const long total = editor.SendScintilla(Base::SCI_GETLINECOUNT);
    // Stops at the last document line even when the screen has room for more.
    for (long line = first; line < qMin(total, first + count); ++line) {
        const long from = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
        const long to = editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, line);
        // One byte more than the line because SCI_GETTEXTRANGE ends what it writes with a NUL,
        // which chop(1) then removes.
        QByteArray text(to - from + 1, Qt::Uninitialized);
        editor.SendScintilla(Base::SCI_GETTEXTRANGE, from, to, text.data());
        text.chop(1);
        QByteArray wanted(text.size(), ProblemLexer::Default);
        // The lexer styles the line on its own into wanted, starting from Default; each byte is
        // then compared with the style the editor holds at the same position.
        lexer.styleLine(text, wanted.data(), nullptr);
        for (long at = from; at < to; ++at) {
            if (editor.SendScintilla(Base::SCI_GETSTYLEAT, at) != wanted[at - from]) {
                // Lines are reported from 1, and one differing byte is enough to list a line.
                lines << QString::number(line + 1);
                break;
            }
        }
    }
    return lines;
}

// Forgets every style, so the next jump meets a text styled from the top only, as after an open.
void unstyle(QsciScintilla& editor)
{
    editor.SendScintilla(Base::SCI_CLEARDOCUMENTSTYLE);
    // Restarting styling at position 0 leaves the styled part at the top, so a jump must style its
    // way down to the new screen.
    editor.SendScintilla(Base::SCI_STARTSTYLING, 0UL, 0L);
    editor.setCursorPosition(0, 0);
    editor.ensureCursorVisible();
    waitForPaint(*editor.viewport());
}

void typeCharacter(QWidget& widget)
{
    // sendEvent hands the press and release straight to the widget, so the key is handled before
    // this returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&widget, &release);
}

enum class Place { Start, Middle, End };

} // namespace

QList<CaseResult> largeViewCases(const BenchContext& context)
{
    QList<CaseResult> results;
    const int runs = qMin(context.runs, 3); // each open reads 100 MB
    const QDir dir(context.workDir);
    const QString source = dir.filePath(QStringLiteral("large view.cab"));
    // The sample problem repeated to 100,000,000 bytes; kept so that the length check after the
    // open can compare against it.
    const QByteArray bytes = repeatedSampleProblem(context.samplesDir, largeBytes);
    writeBytes(source, bytes);

    BenchApp app(context);
    app.createWindow();
    MainWindow& window = *app.window;
    window.resize(1000, 700);
    showAndExpose(window);
    LanguageFeatures* features = window.languageFeatures();
    // Without language features no case runs and the list comes back empty.
    if (!features)
        return results;
    features->setLanguage(sampleLanguage(context));
    TextEditor& textEditor = window.editor();
    // Cast to QsciScintilla for the Scintilla messages the cases send.
    auto& editor = static_cast<QsciScintilla&>(textEditor.widget());
    ProblemLexer& lexer = features->lexer();

    // The open, until the window answers; then how long it stops answering while the text is read.
    CaseResult open;
    open.name = QStringLiteral("Open 100 MB until the window answers");
    open.goal = CaseResult::Goal::Absolute;
    open.limit = 1.0;
    open.floorLimit = 2.5;
    double gap = 0;
    // run goes from 0 to runs, so runs of 3 gives four opens, the first one a warm-up.
    for (int run = 0; run <= runs; ++run) {
        // The floor is read again in each run, right beside the open it is set against.
        const double floor = timeReadAndCheck(source);
        // An empty document first, so each open replaces a small text and not the previous 100 MB.
        window.document().fileNew();
        settle();
        QElapsedTimer timer;
        timer.start();
        window.document().openTextFile(source);
        waitForAnswer();
        const double measured = seconds(timer);
        if (run == 0)
            continue; // warm-up
        open.floor << floor;
        open.measured << measured;
        // Keeps the worst 3 s gap over the recorded runs.
        gap = qMax(gap, longestGap(3000));
    }
    // Passes when the editor holds at least half the bytes, e.g. 50,000,000 of 100,000,000.
    if (textEditor.length() < bytes.size() / 2)
        open.failures << QStringLiteral("the editor holds %1 characters").arg(textEditor.length());
    // A gap of 0.1 s or more, that is 100 ms, fails the open.
    if (gap >= 0.1)
        open.failures << QStringLiteral("the window stopped answering for %1 ms after the open")
                             .arg(gap * 1000, 0, 'f', 0);
    open.notes << QStringLiteral("longest stop in the 3 s after the open: %1 ms").arg(gap * 1000, 0, 'f', 0);
    results << open;

    // Ctrl+Space at the end, until the list is painted.
    CaseResult complete;
    complete.name = QStringLiteral("Ctrl+Space at the end of 100 MB");
    complete.goal = CaseResult::Goal::Absolute;
    complete.limit = 0.05;
    // Puts "ma" at the start of the last line and the caret after it, so completion has a
    // two-letter prefix; the text stays for the later cases.
    editor.setCursorPosition(editor.lines() - 1, 0);
    editor.insert(QStringLiteral("ma"));
    editor.setCursorPosition(editor.lines() - 1, 2);
    editor.ensureCursorVisible();
    waitForPaint(*editor.viewport());
    bool listed = true;
    for (int run = 0; run <= runs; ++run) {
        // Each run cancels the list the run before left open, so complete() has to show a new one.
        editor.SendScintilla(Base::SCI_AUTOCCANCEL);
        settle();
        QElapsedTimer timer;
        timer.start();
        features->complete();
        auto* list = editor.findChild<QListWidget*>();
        // listed turns false if any run, the warm-up included, shows no visible list.
        if (list && list->isVisible())
            waitForPaint(*list);
        else
            listed = false;
        if (run > 0)
            complete.measured << seconds(timer);
    }
    editor.SendScintilla(Base::SCI_AUTOCCANCEL);
    if (!listed)
        complete.failures << QStringLiteral("no list shown");
    results << complete;

    // A jump from the top, the text styled as after an open, until the screen is painted.
    for (const Place place : {Place::Middle, Place::End}) {
        CaseResult jump;
        jump.name = place == Place::End ? QStringLiteral("Caret to the end of 100 MB, coloured")
                                        : QStringLiteral("Caret to the middle of 100 MB, coloured");
        jump.goal = CaseResult::Goal::Absolute;
        jump.limit = 0.05;
        const int line = place == Place::End ? editor.lines() - 1 : editor.lines() / 2;
        QStringList uncoloured;
        for (int run = 0; run <= runs; ++run) {
            // Styles are cleared before every run, so each jump starts as it would after an open.
            unstyle(editor);
            QElapsedTimer timer;
            timer.start();
            editor.setCursorPosition(line, 0);
            editor.ensureCursorVisible();
            waitForPaint(*editor.viewport());
            if (run > 0)
                jump.measured << seconds(timer);
            // Lines are gathered from every run, the warm-up too; the failure names at most the
            // first five.
            uncoloured << uncolouredLines(editor, lexer);
        }
        if (!uncoloured.isEmpty())
            jump.failures << QStringLiteral("lines not coloured: ") +
                                 uncoloured.mid(0, 5).join(QStringLiteral(", "));
        results << jump;
    }

    // Typing right after a jump, against typing into a QPlainTextEdit of 20 MB.
    QPlainTextEdit plain;
    plain.resize(1000, 700);
    // The baseline widget holds 20 MB, a fifth of the editor's text.
    plain.setPlainText(QString::fromUtf8(repeatedSampleProblem(context.samplesDir, baselineBytes)));
    showAndExpose(plain);
    for (const Place place : {Place::Start, Place::Middle, Place::End}) {
        CaseResult typing;
        typing.name = QStringLiteral("Typing at the %1 of 100 MB right after a jump")
                          .arg(place == Place::Start    ? QStringLiteral("start")
                               : place == Place::Middle ? QStringLiteral("middle")
                                                        : QStringLiteral("end"));
        typing.limit = 3.0;
        const int line = place == Place::Start    ? 0
                         : place == Place::Middle ? editor.lines() / 2
                                                  : editor.lines() - 1;
        const int plainLine = place == Place::Start    ? 0
                              : place == Place::Middle ? plain.document()->blockCount() / 2
                                                       : plain.document()->blockCount() - 1;
        QStringList uncoloured;
        // Each pair types one x into the plain widget and one into the editor, each after its
        // caret has moved to the matching line and been painted.
        runPaired(
            typing, runs,
            [&] {
                plain.setTextCursor(QTextCursor(plain.document()->findBlockByNumber(plainLine)));
                plain.ensureCursorVisible();
                waitForPaint(*plain.viewport());
                return timeOnce([&] {
                    typeCharacter(plain);
                    waitForPaint(*plain.viewport());
                });
            },
            [&] {
                // The jump from unstyled text comes right before the key, so the keystroke meets
                // styling that is still catching up.
                unstyle(editor);
                editor.setCursorPosition(line, 0);
                editor.ensureCursorVisible();
                waitForPaint(*editor.viewport());
                const double took = timeOnce([&] {
                    typeCharacter(editor);
                    waitForPaint(*editor.viewport());
                });
                uncoloured << uncolouredLines(editor, lexer);
                return took;
            });
        // The 8 ms test reads typing.measured only.
        if (!typing.measured.isEmpty() && statsOf(typing.measured).median >= typingLimitSeconds)
            typing.failures << QStringLiteral("median not under 8 ms");
        // At the start there is no jump to catch up from, so the gap is noted only for the middle
        // and the end.
        if (place != Place::Start) {
            // A key that comes while the styles catch up after a jump waits for what runs at that moment.
            unstyle(editor);
            editor.setCursorPosition(line, 0);
            editor.ensureCursorVisible();
            waitForPaint(*editor.viewport());
            typing.notes << QStringLiteral(
                                "longest stop in the 1 s after a jump, the styles catching up: %1 ms")
                                .arg(longestGap(1000) * 1000, 0, 'f', 1);
        }
        if (!uncoloured.isEmpty())
            typing.failures << QStringLiteral("lines not coloured: ") +
                                   uncoloured.mid(0, 5).join(QStringLiteral(", "));
        results << typing;
    }
    // Leaves the window with an empty document, dropping the 100 MB text.
    window.document().fileNew();
    return results;
}

} // namespace kelvane::bench
