// The engine window: output arrives in pieces of any size and the view shows it joined, keeping the last
// lines of a long run; the command, the end of the run and the Stop button.
#include "solve/EngineOutputWindow.h"
#include "solve/EngineRunner.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace kelvane;

namespace {

QString lines(int from, int to)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    return text;
}

} // namespace

class TestEngineOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void batches_data()
    {
        constexpr int keep = EngineOutputWindow::maximumLines;
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pieces split inside lines")
            << QStringList{QStringLiteral("step 1 of"), QStringLiteral(" 2\nstep 2"),
                           QStringLiteral(" of 2\n"), QStringLiteral("done")}
            << "step 1 of 2\nstep 2 of 2\ndone";
        QTest::newRow("leading line ends") << QStringList{QStringLiteral("\n\nx\n")} << "\n\nx\n";
        // The view keeps `keep` lines; a final line end opens the last, empty one.
        QTest::newRow("fewer lines than kept") << QStringList{lines(1, keep - 1)} << lines(1, keep - 1);
        QTest::newRow("exactly the lines kept") << QStringList{lines(1, keep)} << lines(2, keep);
        QTest::newRow("one batch longer than kept")
            << QStringList{lines(1, keep + 10)} << lines(12, keep + 10);
        QTest::newRow("many batches")
            << QStringList{lines(1, keep), lines(keep + 1, keep + 3)} << lines(5, keep + 3);
    }
    void batches()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, expected);
        EngineRunner runner;
        EngineOutputWindow window(runner);
        Q_EMIT runner.started(QStringLiteral("cable -unlink -nocpp -static"));
        QCOMPARE(window.commandText(), QStringLiteral("cable -unlink -nocpp -static"));
        QCOMPARE(window.statusText(), QStringLiteral("Running"));
        for (const QString& piece : pieces) {
            Q_EMIT runner.output(piece);
            // Every piece after the first waits for a batch of its own.
            QTest::qWait(300);
        }
        Q_EMIT runner.processEnded();
        const QString shown = window.outputText();
        QCOMPARE(shown.count(QLatin1Char('\n')), expected.count(QLatin1Char('\n')));
        QCOMPARE(shown, expected);
        QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("cmdStop"))->isEnabled());
    }

    void outcomeAndNextRun()
    {
        EngineRunner runner;
        EngineOutputWindow window(runner);
        Q_EMIT runner.started(QStringLiteral("first"));
        Q_EMIT runner.output(QStringLiteral("old text\n"));
        Q_EMIT runner.processEnded();
        runner.announceOutcome(EngineOutcome::NoResult);
        QCOMPARE(window.statusText(), QStringLiteral("Finished: no result"));
        QCOMPARE(window.outputText(), QStringLiteral("old text\n"));
        Q_EMIT runner.started(QStringLiteral("second"));
        QCOMPARE(window.outputText(), QString()); // a new run starts empty
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestEngineOutput)
#include "tst_engineoutput.moc"
