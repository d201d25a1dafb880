/*
 * Times typing one character into a large highlighted problem in the program's QsciScintilla
 * editor, against a QPlainTextEdit with the same text, at the start, middle and end of 2 MB and 20
 * MB texts. highlightCases builds the text from the sample mooring problem and sets the editor up
 * with language features and a keyword language read from the samples. For each place it then
 * moves the caret, waits until styling reaches the end of the screen, and times a key press and
 * release through the next paint. A case also fails when its median reaches 8 ms or the screen is
 * left uncoloured.
 */
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/EditorChoice.h"
#include "core/Settings.h"
#include "editor/LanguageFeatures.h"
#include "editor/ProblemLexer.h"
#include "editor/Scintilla.h"
#include "library/KeywordEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

namespace kelvane::bench {

namespace {

// A problem of about sizeBytes: the sample mooring again and again, its names numbered so each copy
// defines names of its own.
QString highlightedProblem(const BenchContext& context, qsizetype sizeBytes)
{
    QFile file(QDir(context.samplesDir).filePath(QStringLiteral("problems/single_point_mooring.cab")));
    QString sample = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    sample.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A missing or unreadable sample falls back to a three-line material block.
    if (sample.isEmpty())
        sample = QStringLiteral("material m\n    mass = 1.0 ! kg/m\nend\n");
    QString text;
    text.reserve(sizeBytes + sample.size());
    // Each copy turns every underscore into _N_, so copy 3 makes a_b into a_3_b; whole copies are
    // appended until the size is reached, which can overshoot it by up to one copy.
    for (int copy = 0; text.size() < sizeBytes; ++copy)
        text += QString(sample).replace(QStringLiteral("_"), QStringLiteral("_%1_").arg(copy));
    return text;
}

// sendEvent delivers straight to the widget without the event queue, so the character is handled
// before it returns; the text x makes the press insert a character.
void typeCharacter(QWidget& widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&widget, &release);
}

enum class Place { Start, Middle, End };

QString placeName(Place place)
{
    switch (place) {
    case Place::Start:
        return QStringLiteral("start");
    case Place::Middle:
        return QStringLiteral("middle");
    case Place::End:
        return QStringLiteral("end");
    }
    return {};
}

constexpr double typingLimitSeconds = 0.008;

// The end of the last line on the screen: where the styles must reach for the screen to be coloured.
long endOfScreen(QsciScintilla& editor)
{
    const long lastShown = qMin(editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) +
                                    editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN),
                                editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1);
    return editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastShown);
}

bool screenColoured(QsciScintilla& editor)
{
    // SCI_GETENDSTYLED is the position styling has reached; the screen is coloured once that
    // reaches the end of its last line.
    return editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) >= endOfScreen(editor);
}

// After a jump far into the text, the text before the screen is styled in idle time: processes events
// until that is done, so a timed key meets the editor at rest; the seconds it took.
double waitForStyling(QsciScintilla& editor)
{
    QElapsedTimer timer;
    timer.start();
    // Gives up after 20 s so a stuck styler cannot hang the run, and returns the elapsed time
    // either way.
    while (!screenColoured(editor) && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

// Builds the problem language from keyword.clp in samplesDir: each entry's keyword, whether it
// opens a block, and its first lines joined by newlines.
ProblemLanguage sampleLanguage(const BenchContext& context)
{
    QList<ProblemLanguage::Keyword> keywords;
    for (const KeywordEntry& entry :
         readKeywordEntries(QDir(context.samplesDir).filePath(QStringLiteral("keyword.clp"))))
        keywords.append({entry.keyword, entry.opensBlock, entry.firstLines.join(QLatin1Char('\n'))});
    return ProblemLanguage(keywords, {});
}

QList<CaseResult> highlightCases(const BenchContext& context)
{
    QList<CaseResult> results;
    // The settings file in workDir, passed to the language features added below.
    Settings settings(QDir(context.workDir).filePath(QStringLiteral("Kelvane.conf")));
    const ProblemLanguage language = sampleLanguage(context);
    // Sizes in decimal megabytes: 2,000,000 and 20,000,000 characters.
    for (const int megabytes : {2, 20}) {
        const QString text = highlightedProblem(context, qsizetype(megabytes) * 1000 * 1000);

        QPlainTextEdit plain;
        plain.resize(900, 700);
        plain.setPlainText(text);
        showAndExpose(plain);

        // The problem editor as the program makes it.
        QWidget host;
        host.resize(900, 700);
        TextEditor* textEditor = makeTextEditor(&host);
        textEditor->widget().setGeometry(0, 0, 900, 700);
        LanguageFeatures* features = addLanguageFeatures(*textEditor, settings);
        // Without language features no case can run, and the results gathered so far are returned.
        if (!features)
            return results;
        features->setLanguage(language);
        textEditor->setText(text);
        showAndExpose(host);
        // The widget is taken to be a QsciScintilla, which the Scintilla messages below need.
        auto& editor = static_cast<QsciScintilla&>(textEditor->widget());

        for (const Place place : {Place::Start, Place::Middle, Place::End}) {
            CaseResult result;
            result.name = QStringLiteral("Typing a character at the %1 of a %2 MB highlighted file")
                              .arg(placeName(place))
                              .arg(megabytes);
            // Ratio goal: the editor's median at most 3 times the plain editor's.
            result.limit = 3.0;
            const int line = place == Place::Start    ? 0
                             : place == Place::Middle ? editor.lines() / 2
                                                      : editor.lines() - 1;
            double catchUp = 0; // the longest wait for the styles after the caret moved there
            runPaired(
                result, context.runs,
                [&] {
                    QTextCursor cursor(plain.document()->findBlockByNumber(line));
                    // The plain cursor moves to the document's end, to match the editor's end of
                    // its last line.
                    if (place == Place::End)
                        cursor.movePosition(QTextCursor::End);
                    plain.setTextCursor(cursor);
                    plain.ensureCursorVisible();
                    // Moving and scrolling are painted before timing starts, so only the keystroke
                    // and its repaint are timed.
                    waitForPaint(*plain.viewport());
                    return timeOnce([&] {
                        typeCharacter(plain);
                        waitForPaint(*plain.viewport());
                    });
                },
                [&] {
                    editor.setCursorPosition(line, place == Place::End ? editor.text(line).size() : 0);
                    editor.ensureCursorVisible();
                    waitForPaint(*editor.viewport());
                    // Waits for styling outside the timing, keeping the longest wait over all runs
                    // for the note.
                    catchUp = qMax(catchUp, waitForStyling(editor));
                    return timeOnce([&] {
                        typeCharacter(editor);
                        waitForPaint(*editor.viewport());
                    });
                });
            // An absolute ceiling of 8 ms on the median, in addition to the ratio.
            if (!result.measured.isEmpty() && statsOf(result.measured).median >= typingLimitSeconds)
                result.failures.append(QStringLiteral("median not under 8 ms"));
            // The lines on the screen are coloured.
            if (!screenColoured(editor))
                result.failures.append(QStringLiteral("the lines on the screen are not all coloured"));
            // catchUp in ms with no decimals: 0.0347 s shows 35.
            result.notes.append(QStringLiteral("styles caught up with the caret within %1 ms")
                                    .arg(catchUp * 1000, 0, 'f', 0));
            results.append(result);
        }
    }
    return results;
}

} // namespace kelvane::bench
