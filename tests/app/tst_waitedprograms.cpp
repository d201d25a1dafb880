// A program the window waits for (the preprocessor, the viewer's X-server query, the tabulator) that hangs:
// the window goes on working, the busy pointer and the progress panel show it, the commands that would
// interfere are locked, Stop ends it without a message and leaves the state as it was, and the next run
// works. The stand-ins hang after recording their arguments; the tests wait for that record.
#include "MainWindowFixture.h"
#include "app/SolvingCommands.h"
#include "post/PostProcessors.h"
#include "post/TableWindow.h"
#include "post/TabulateDialog.h"
#include "post/XServerCheck.h"
#include "run/ProgramRun.h"
#include "run/RunProgressPanel.h"
#include "run/RunningPrograms.h"
#include "run/WaitedPrograms.h"
#include "solve/SolutionControlDialog.h"
#include "support/FakePrograms.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {

enum class Program { Preprocessor, ServerQuery, Tabulator };

struct Fixture : MainWindowFixture
{
    FakePrograms fakes{dir.path()};
    QString tmp = dir.filePath(QStringLiteral("tmp")) + QLatin1Char('/');
    QString result;

    Fixture()
    {
        QDir().mkpath(tmp);
        for (const auto& [key, role] :
             {std::pair{Settings::engine, "engine"}, std::pair{Settings::cpp, "cpp"},
              std::pair{Settings::animate, "animate"}, std::pair{Settings::tessary, "tessary"}})
            settings.write(Settings::files, key, FakePrograms::path(QLatin1String(role)));
        settings.write(Settings::files, Settings::tmpDir, tmp);
        result = write(QStringLiteral("run.crs"), "results");
        state.setResultFileName(result);
        type(QStringLiteral("SECTION line\n"));
        PostProcessors& post = window->postProcessors();
        post.tabulate().findChild<QListWidget*>(QStringLiteral("lstChoices"))->setCurrentRow(4);
        post.tabulate().addSelected();
        window->show();
    }

    WaitedPrograms& waited() const { return window->waitedPrograms(); }
    RunProgressPanel& panel() const { return window->runProgress(); }
    QStringList tmpFiles() const { return QDir(tmp).entryList(QDir::Files); }

    static QString role(Program program)
    {
        switch (program) {
        case Program::Preprocessor:
            return QStringLiteral("cpp");
        case Program::ServerQuery:
            return QStringLiteral("animate");
        case Program::Tabulator:
            break;
        }
        return QStringLiteral("tessary");
    }

    void start(Program program) const
    {
        switch (program) {
        case Program::Preprocessor:
            window->solving().runSolve();
            break;
        case Program::ServerQuery:
            window->postProcessors().checkXServer();
            break;
        case Program::Tabulator:
            window->postProcessors().runTabulator();
            break;
        }
    }
};

} // namespace

class TestWaitedPrograms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        for (const char* name : {"FAKE_HANG", "FAKE_IGNORE_TERM"})
            qunsetenv(name);
    }

    void stopAHangingProgram_data()
    {
        QTest::addColumn<Program>("program");
        QTest::addColumn<bool>("ignoresTerminate");
        QTest::newRow("preprocessor") << Program::Preprocessor << false;
        QTest::newRow("preprocessor that must be killed") << Program::Preprocessor << true;
        QTest::newRow("X-server query") << Program::ServerQuery << false;
        QTest::newRow("tabulator") << Program::Tabulator << false;
        QTest::newRow("tabulator that must be killed") << Program::Tabulator << true;
    }
    void stopAHangingProgram()
    {
        QFETCH(Program, program);
        QFETCH(bool, ignoresTerminate);
        Fixture f;
        const QString role = Fixture::role(program);
        qputenv("FAKE_HANG", role.toLocal8Bit());
        if (ignoresTerminate)
            qputenv("FAKE_IGNORE_TERM", "1");
        const QString tempBefore = f.state.tempResultFile();
        const bool savedBefore = f.state.resultsSaved();
        QSignalSpy panelShown(&f.panel(), &RunProgressPanel::shownChanged);
        QSignalSpy busy(&f.waited(), &WaitedPrograms::busyChanged);

        f.start(program);
        QVERIFY(QTest::qWaitFor([&] { return f.fakes.runCount(role) == 1; }, patience));

        // The window works: the command has returned, and the editor takes typed text.
        QVERIFY(f.waited().isBusy());
        QVERIFY(f.window->programs().anyRunning());
        QTest::keyClicks(&f.editor().widget(), QStringLiteral("length = 1"));
        QVERIFY(f.editor().text().contains(QStringLiteral("length = 1")));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

        // What would interfere is locked; the animation commands keep their state during the query.
        const MainActions& actions = f.window->actions();
        const bool solveLocked = program != Program::ServerQuery;
        QCOMPARE(actions.solutionsSolve->isEnabled(), !solveLocked);
        QCOMPARE(f.window->solving().control().solveButton().isEnabled(), !solveLocked);
        QCOMPARE(actions.fileLoadResults->isEnabled(), program != Program::Tabulator);
        QCOMPARE(f.window->postProcessors().tabulate().tabulateButton().isEnabled(),
                 program != Program::Tabulator);
        QVERIFY(actions.resultsAnimate->isEnabled());

        // The panel comes up after a moment, names the program and offers Stop.
        QVERIFY(waitForSignals(panelShown));
        QVERIFY(f.window->statusBar()->isVisible());
        // The editor gives the panel room: its last line and scroll bar stay in the client area.
        const QWidget* client = f.window->centralWidget();
        QTRY_VERIFY(client->height() <= f.window->statusBar()->y());
        QVERIFY(f.editor().widget().geometry().bottom() < client->height());
        QVERIFY2(f.panel().text().startsWith(QStringLiteral("fake_") + role + QStringLiteral(" running, ")),
                 qPrintable(f.panel().text()));
        QTest::mouseClick(&f.panel().stopButton(), Qt::LeftButton);
        QVERIFY(waitForSignals(busy, 2));
        QCOMPARE(busy.last().first().toBool(), false);

        // Stopped is no failure: nothing is said, nothing is left, and the state is as it was.
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messages().join(QLatin1Char('\n'))));
        QCOMPARE(f.tmpFiles(), QStringList());
        QCOMPARE(f.state.tempResultFile(), tempBefore);
        QCOMPARE(f.state.resultsSaved(), savedBefore);
        QCOMPARE(f.state.resultFileName(), f.result);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(f.panel().isHidden());
        QVERIFY(!f.window->statusBar()->isVisible());
        QVERIFY(!f.window->programs().anyRunning());
        QVERIFY(actions.solutionsSolve->isEnabled());
        QVERIFY(actions.fileLoadResults->isEnabled());
        QVERIFY(actions.resultsAnimate->isEnabled());
        QVERIFY(f.window->postProcessors().tabulate().tabulateButton().isEnabled());
        QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), 0);
        QVERIFY(!f.window->postProcessors().table().isVisible());

        // The next run goes through.
        qunsetenv("FAKE_HANG");
        switch (program) {
        case Program::Preprocessor:
            QVERIFY(f.solveToEnd());
            QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), 1);
            QVERIFY(QFileInfo::exists(f.state.tempResultFile()));
            break;
        case Program::ServerQuery: {
            QSignalSpy over(&f.window->postProcessors().xServerCheck(), &XServerCheck::finished);
            f.start(program);
            QVERIFY(waitForSignals(over));
            QVERIFY(actions.resultsAnimate->isEnabled());
            break;
        }
        case Program::Tabulator:
            f.start(program);
            QVERIFY(waitUntilOver(f.window->postProcessors().tabulation()));
            QVERIFY(f.window->postProcessors().table().isVisible());
            break;
        }
        QCOMPARE(f.fakes.runCount(role), 2);
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messages().join(QLatin1Char('\n'))));
    }

    // Ending the program while a waited-for program runs asks first, as for the engine.
    void exitWhileATabulatorRuns()
    {
        Fixture f;
        qputenv("FAKE_HANG", "tessary");
        f.document().setTextChanged(false);
        f.start(Program::Tabulator);
        QPointer<ProgramRun> run = f.window->postProcessors().tabulation();
        QVERIFY(QTest::qWaitFor([&] { return f.fakes.runCount(QStringLiteral("tessary")) == 1; }, patience));
        f.dialogs.answer(Button::No);
        QVERIFY(!f.window->closeSequence(CloseKind::Exit));
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("a program is still running; stop it and exit?")});
        QVERIFY(f.waited().isBusy());
        f.dialogs.clear();
        f.dialogs.answer(Button::Yes);
        QVERIFY(f.window->closeSequence(CloseKind::Exit));
        QVERIFY(!f.window->programs().anyRunning());
        QVERIFY(waitUntilOver(run));
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    // Ending the program while the preprocessor runs leaves none of the solve's files behind, although
    // the preprocessor's end is never seen.
    void exitWhileThePreprocessorRunsLeavesNothing()
    {
        Fixture f;
        qputenv("FAKE_HANG", "cpp");
        f.document().setTextChanged(false);
        f.start(Program::Preprocessor);
        QVERIFY(QTest::qWaitFor([&] { return f.fakes.runCount(QStringLiteral("cpp")) == 1; }, patience));
        QVERIFY(!f.tmpFiles().isEmpty());
        f.dialogs.answer(Button::Yes);
        QVERIFY(f.window->closeSequence(CloseKind::Exit));
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("a program is still running; stop it and exit?")});
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    // The X-server query is the window's own check, not a program the user started: closing stops it
    // without a question.
    void exitWhileTheServerQueryRunsStopsItQuietly()
    {
        Fixture f;
        qputenv("FAKE_HANG", "animate");
        f.document().setTextChanged(false);
        f.start(Program::ServerQuery);
        QVERIFY(QTest::qWaitFor([&] { return f.fakes.runCount(QStringLiteral("animate")) == 1; }, patience));
        QVERIFY(f.window->programs().anyRunning());
        QVERIFY(!f.window->programs().anyToAskAbout());

        QVERIFY(f.window->closeSequence(CloseKind::Exit));
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messages().join(QLatin1Char('\n'))));
        QVERIFY(!f.window->programs().anyRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.waited().isBusy(), patience);
    }
};

QTEST_MAIN(TestWaitedPrograms)
#include "tst_waitedprograms.moc"
