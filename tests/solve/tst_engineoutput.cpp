// The engine window: output arrives in pieces of any size and the view shows it joined, keeping the newest
// lines of a long run and the newest characters of a long line, and saying where output was dropped; the
// command, how the run ended and the Stop button.
#include "solve/EngineOutputWindow.h"
#include "solve/EngineRunner.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

using namespace kelvane;

// Registers EngineOutcome with Qt's meta-type system so that a QTest data column can be declared
// with it and QFETCH can read it back, as endTexts_data and endTexts do.
Q_DECLARE_METATYPE(kelvane::EngineOutcome)

namespace {

QString lines(int from, int to)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}

} // namespace

// Drives an EngineOutputWindow only through signals emitted on its EngineRunner, then reads back
// what the window shows.
class TestEngineOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void batches_data()
    {
        // The expected texts are built from the window's own limits, so every row holds for
        // whatever values maximumLines and maximumLineLength have.
        constexpr int keep = EngineOutputWindow::maximumLines;
        constexpr qsizetype len = EngineOutputWindow::maximumLineLength;
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("expected");
        // Piece boundaries don't matter: "step 1 of" and " 2\n" are joined into one shown line,
        // and the unended "done" is shown without a line end.
        QTest::newRow("pieces split inside lines")
            << QStringList{QStringLiteral("step 1 of"), QStringLiteral(" 2\nstep 2"),
                           QStringLiteral(" of 2\n"), QStringLiteral("done")}
            << "step 1 of 2\nstep 2 of 2\ndone";
        // Line ends at the very start are kept as empty lines, not trimmed away.
        QTest::newRow("leading line ends") << QStringList{QStringLiteral("\n\nx\n")} << "\n\nx\n";
        // The view keeps `keep` lines; a final line end opens the last, empty one.
        QTest::newRow("fewer lines than kept") << QStringList{lines(1, keep - 1)} << lines(1, keep - 1);
        QTest::newRow("exactly the lines kept")
            << QStringList{lines(1, keep)} << QStringLiteral("[1 earlier line dropped]\n") + lines(2, keep);
        QTest::newRow("one batch longer than kept")
            << QStringList{lines(1, keep + 10)}
            << QStringLiteral("[11 earlier lines dropped]\n") + lines(12, keep + 10);
        // Over two batches the total is keep + 3 text lines plus the empty last one, so 4 are
        // dropped; there is one marker line, and its count covers both batches.
        QTest::newRow("many batches") << QStringList{lines(1, keep), lines(keep + 1, keep + 3)}
                                      << QStringLiteral("[4 earlier lines dropped]\n") + lines(5, keep + 3);
        // The first batch, keep - 2 lines plus the empty last one, fits. The second brings the
        // total to keep + 2 lines, so 2 are dropped. "x" only fills the empty last line and drops
        // nothing more, and the single marker keeps the running total of 2.
        QTest::newRow("lines dropped in each of three batches")
            << QStringList{lines(1, keep - 2), lines(keep - 1, keep + 1), QStringLiteral("x")}
            << QStringLiteral("[2 earlier lines dropped]\n") + lines(3, keep + 1) + QStringLiteral("x");
        QTest::newRow("a batch ending inside a line that the next drops")
            << QStringList{lines(1, 3) + QStringLiteral("half"),
                           QStringLiteral(" line\n") + lines(5, keep + 5)}
            << QStringLiteral("[6 earlier lines dropped]\n") + lines(7, keep + 5);
        // newest is exactly len characters long: len - 3 of 'a' then "end". It is what a long line
        // ending in "end" keeps.
        const QString longLine(3 * len, QLatin1Char('a'));
        const QString newest = QString(len - 3, QLatin1Char('a')) + QStringLiteral("end");
        // The line is 3 * len + 3 characters long and keeps its last len, so 2 * len + 3 are
        // dropped. The marker and a blank go in front of the kept characters, on the same line.
        QTest::newRow("a long line keeps its newest characters")
            << QStringList{longLine + QStringLiteral("end\nnext")}
            << QStringLiteral("[%1 characters dropped] ").arg(2 * len + 3) + newest +
                   QStringLiteral("\nnext");
        // One unended line grows over three batches to 3 * len + 3 * len + 3 characters, so 5 *
        // len + 3 are dropped. The complete line "first" before it is untouched.
        QTest::newRow("a long line without an end, growing over batches")
            << QStringList{QStringLiteral("first\n") + longLine, longLine, QStringLiteral("end")}
            << QStringLiteral("first\n[%1 characters dropped] ").arg(5 * len + 3) + newest;
        // A line of exactly len characters is kept whole, with no marker.
        QTest::newRow("a line exactly as long as kept")
            << QStringList{QString(len, QLatin1Char('b')) + QStringLiteral("\n")}
            << QString(len, QLatin1Char('b')) + QStringLiteral("\n");
    }
    void batches()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, expected);
        EngineRunner runner;
        EngineOutputWindow window(runner);
        // started sets the command text and the "Running" status at once, before any output
        // arrives.
        Q_EMIT runner.started(QStringLiteral("cable -unlink -nocpp -static"));
        QCOMPARE(window.commandText(), QStringLiteral("cable -unlink -nocpp -static"));
        QCOMPARE(window.statusText(), QStringLiteral("Running"));
        // Finds the window's QPlainTextEdit by type; the view is reached only through findChild.
        auto* view = window.findChild<QPlainTextEdit*>();
        for (const QString& piece : pieces) {
            Q_EMIT runner.output(piece);
            // Every piece is shown in a batch of its own: the view's text changes with it.
            const int revision = view->document()->revision();
            // qWaitFor runs the event loop until the document's revision differs from its value
            // after the emit. It fails after 5000 ms, so a piece that never reaches the view ends
            // the row.
            QVERIFY(QTest::qWaitFor([&] { return view->document()->revision() != revision; }, 5000));
        }
        // Ending the process has to disable Stop, which the last check reads through the button's
        // object name "cmdStop".
        Q_EMIT runner.processEnded();
        const QString shown = window.outputText();
        // Comparing the count of line ends first gives a short failure message when the number of
        // kept lines is off, before the full text is compared.
        QCOMPARE(shown.count(QLatin1Char('\n')), expected.count(QLatin1Char('\n')));
        QCOMPARE(shown, expected);
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdStop"))->isEnabled());
    }

    // One run's output survives its end and the outcome announced after it. The next started
    // clears the output, and the window is visible afterwards.
    void outcomeAndNextRun()
    {
        EngineRunner runner;
        EngineOutputWindow window(runner);
        Q_EMIT runner.started(QStringLiteral("first"));
        Q_EMIT runner.output(QStringLiteral("old text\n"));
        Q_EMIT runner.processEnded();
        runner.announceOutcome(EngineOutcome::NoResult); // no engine process: it counts as exit code 0
        QCOMPARE(window.statusText(), QStringLiteral("Finished: no result"));
        QCOMPARE(window.outputText(), QStringLiteral("old text\n"));
        Q_EMIT runner.started(QStringLiteral("second"));
        QCOMPARE(window.outputText(), QString()); // a new run starts empty
        QVERIFY(window.isVisible());
    }

    void endTexts_data()
    {
        QTest::addColumn<EngineOutcome>("outcome");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("result, exit 0")
            << EngineOutcome::ResultWritten << false << 0 << "Finished: result written";
        QTest::newRow("no result, exit 0") << EngineOutcome::NoResult << false << 0 << "Finished: no result";
        QTest::newRow("result, exit 3") << EngineOutcome::ResultWritten << false << 3
                                        << "Ended with exit code 3: result written, but it may be incomplete";
        QTest::newRow("no result, exit 3")
            << EngineOutcome::NoResult << false << 3 << "Ended with exit code 3: no result";
        QTest::newRow("result, crashed") << EngineOutcome::ResultWritten << true << 11
                                         << "Ended by signal 11 (Segmentation fault): result written, but it "
                                            "may be incomplete";
        QTest::newRow("no result, killed")
            << EngineOutcome::NoResult << true << 9 << "Ended by signal 9 (Killed): no result";
        // Stopped gives just "Stopped", with no signal named, even though crashed is true and the
        // code is 15.
        QTest::newRow("stopped") << EngineOutcome::Stopped << true << 15 << "Stopped";
    }
    void endTexts()
    {
        QFETCH(EngineOutcome, outcome);
        QFETCH(bool, crashed);
        QFETCH(int, code);
        QFETCH(QString, text);
        // engineEndText picks the text from the outcome and EngineExit{crashed, code}. When
        // crashed is false, code is an exit code and only 0 gives "Finished". When crashed is
        // true, code is a signal number, shown with its name.
        QCOMPARE(engineEndText(outcome, EngineExit{crashed, code}), text);
    }
};

// QTEST_MAIN makes the application object and runs each private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEngineOutput)
#include "tst_engineoutput.moc"
