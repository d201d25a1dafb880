// The solve commands in the main window: the three triggers, the interface during a run, the engine
// window, Setup and Solution Control from the menus, and the results question of the close sequence.
#include "app/MainWindow.h"
#include "app/ProblemDocument.h"
#include "app/SolvingCommands.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/TextEditor.h"
#include "run/RunningPrograms.h"
#include "solve/EngineOutputWindow.h"
#include "solve/EngineRunner.h"
#include "solve/SetupDialog.h"
#include "solve/SolutionControlDialog.h"
#include "solve/SolveCommand.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::patience;
using kelvane::test::ScriptedDialogs;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    QString tmp = dir.filePath(QStringLiteral("tmp"));
    Settings settings{dir.filePath(QStringLiteral("Kelvane.conf"))};
    FakePrograms fakes{dir.path()};
    SharedState state;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        QDir().mkpath(tmp);
        settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
        settings.write(Settings::files, Settings::cpp, FakePrograms::path(QStringLiteral("cpp")));
        settings.write(Settings::files, Settings::tmpDir, tmp);
        window = std::make_unique<MainWindow>(state, settings, dialogs);
    }
    SolvingCommands& solving() const { return window->solving(); }
    TextEditor& editor() const { return window->editor(); }
    ProblemDocument& document() const { return window->document(); }
    QAction& solveAction() const { return *window->actions().solutionsSolve; }
    QPushButton& cmdSolve() const { return solving().control().solveButton(); }
    // Solve from the menu, to the end of the command (the preprocessor runs in the background).
    void solveToEnd() const
    {
        QSignalSpy ended(&solving().solveCommand(), &SolveCommand::ended);
        solveAction().trigger();
        QVERIFY(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, patience));
    }
};

} // namespace

class TestSolvingCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("FAKE_ENGINE_SECONDS");
        qunsetenv("FAKE_ENGINE_KEEP_INPUT");
        qunsetenv("FAKE_ENGINE_UNTIL");
        qunsetenv("FAKE_HANG");
        // A close sequence ends every event loop of the application for good; an exec that ends at once
        // lets the next test's loops run again.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        QCoreApplication::exec();
    }

    // The engine reads the problem in the encoding its file was read in.
    void inputKeepsTheProblemsEncoding()
    {
        Fixture f;
        const QString problem = f.dir.filePath(QStringLiteral("caf\u00e9.cab"));
        QFile file(problem);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MATERIAL caf\xe9\r\n");
        file.close();
        QVERIFY(f.window->document().openTextFile(problem));
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1");
        f.solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        f.solveToEnd();
        // The editor holds the file with its line end; the solve adds one more.
        QCOMPARE(f.fakes.lastEngineInput(), QByteArray("MATERIAL caf\xe9\r\n\r\n"));
    }

    // A solve of a few seconds: the triggers are locked and the editor takes typed text meanwhile.
    void editorWorksWhileTheEngineRuns()
    {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.editor().setText(QStringLiteral("SECTION line"));
        // The engine goes on until the test has typed: its first output line is the cue.
        const QString goAhead = f.dir.path() + QStringLiteral("/go-ahead");
        qputenv("FAKE_ENGINE_SECONDS", "0");
        qputenv("FAKE_ENGINE_UNTIL", goAhead.toLocal8Bit());
        bool locked = false;
        bool typed = false;
        QObject::connect(&f.solving().engine(), &EngineRunner::output, f.window.get(), [&] {
            if (typed)
                return;
            typed = true;
            locked = f.state.solveRunning() && !f.solveAction().isEnabled() && !f.cmdSolve().isEnabled();
            f.editor().select(f.editor().length(), 0);
            QTest::keyClick(&f.editor().widget(), Qt::Key_Return);
            QTest::keyClicks(&f.editor().widget(), QStringLiteral("length = 100"));
            // A second solve is refused while the first runs.
            f.solveAction().trigger();
            QFile(goAhead).open(QIODevice::WriteOnly);
        });
        f.solveToEnd();
        qunsetenv("FAKE_ENGINE_UNTIL");
        QVERIFY(typed);
        QVERIFY(locked);
        QCOMPARE(f.editor().text(), QStringLiteral("SECTION line\nlength = 100"));
        QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), 1);
        QVERIFY(f.solveAction().isEnabled());
        QVERIFY(f.cmdSolve().isEnabled());
        QVERIFY(!f.state.solveRunning());
        QVERIFY(!f.state.resultsSaved());
        EngineOutputWindow& output = f.solving().engineOutput();
        QVERIFY(output.isVisible());
        QVERIFY(output.commandText().startsWith(FakePrograms::path(QStringLiteral("engine")) +
                                                QStringLiteral(" -unlink -nocpp -static -in ")));
        // The dialog was never shown: its initial values counted, and it stays hidden.
        QVERIFY(!f.solving().control().isVisible());
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // The solve owns its choices: with Solution Control never opened, Solve uses the initial ones and makes
    // no dialog; what the dialog edits later is what the next solve reads.
    void solveNeedsNoDialog()
    {
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.solveToEnd();
        QVERIFY(!f.window->findChild<SolutionControlDialog*>());
        QCOMPARE(f.fakes.runCount(QStringLiteral("cpp")), 1);
        f.window->actions().solutionsControls->trigger();
        f.solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        f.solving().control().hide();
        f.dialogs.answer(Button::No); // the first solve's result is not kept
        f.solveToEnd();
        QCOMPARE(f.fakes.runCount(QStringLiteral("cpp")), 1);
        QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), 2);
    }

    void solutionControlSolveButton()
    {
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.window->actions().solutionsControls->trigger();
        SolutionControlDialog& control = f.solving().control();
        QVERIFY(control.isVisible());
        control.findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        QSignalSpy ended(&f.solving().solveCommand(), &SolveCommand::ended);
        control.findChild<QPushButton*>(QStringLiteral("cmdSolve"))->click();
        QVERIFY(kelvane::test::waitForSignals(ended));
        QCOMPARE(f.fakes.runCount(QStringLiteral("cpp")), 0);
        QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), 1);
        QVERIFY(!f.state.resultsSaved());
    }

    // The solve's boxes, and the save dialog of its question about earlier results, go over the window
    // whose Solve started it.
    void solveBoxesGoOverTheWindowItWasStartedFrom()
    {
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.solveToEnd();
        f.settings.write(Settings::files, Settings::engine, f.dir.filePath(QStringLiteral("no-engine")));
        f.window->actions().solutionsControls->trigger();
        SolutionControlDialog& control = f.solving().control();
        f.dialogs.clear();
        f.dialogs.answer(Button::Yes)
            .chooseFile(f.dir.filePath(QStringLiteral("run.crs")))
            .expectError(QStringLiteral("could not find cable egine"));
        control.findChild<QPushButton*>(QStringLiteral("cmdSolve"))->click();
        QCOMPARE(f.dialogs.messages(), (QStringList{QStringLiteral("previous results not saved, save now?"),
                                                    QStringLiteral("could not find cable egine")}));
        QCOMPARE(f.dialogs.windows(), (QList<QWidget*>{&control, &control, &control}));

        f.dialogs.clear();
        f.dialogs.expectError(QStringLiteral("could not find cable egine"));
        f.solveAction().trigger();
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("could not find cable egine")});
        QCOMPARE(f.dialogs.windows(), QList<QWidget*>{f.window.get()});
        QVERIFY(f.dialogs.problems().isEmpty());
    }

    // Setup reads the settings as they are when it is first shown; later shows keep what was typed.
    void setupFromTheMenu()
    {
        Fixture f;
        QVERIFY(!f.window->findChild<SetupDialog*>());
        f.settings.write(Settings::files, Settings::quillon, QStringLiteral("/later/quillon"));
        f.window->actions().setupFiles->trigger();
        SetupDialog& setup = f.solving().setup();
        QVERIFY(setup.isVisible());
        QCOMPARE(setup.box(0).text(), FakePrograms::path(QStringLiteral("engine")));
        QCOMPARE(setup.box(1).text(), QStringLiteral("animate"));
        QCOMPARE(setup.box(2).text(), QStringLiteral("/later/quillon"));

        setup.box(1).setText(QStringLiteral("/typed/animate"));
        setup.findChild<QPushButton*>(QStringLiteral("cmdDismiss"))->click();
        QVERIFY(!setup.isVisible());
        f.settings.write(Settings::files, Settings::quillon, QStringLiteral("/stored/elsewhere"));
        f.window->actions().setupFiles->trigger();
        QVERIFY(setup.isVisible());
        QCOMPARE(setup.box(1).text(), QStringLiteral("/typed/animate"));
        QCOMPARE(setup.box(2).text(), QStringLiteral("/later/quillon"));
    }

    // The option is a solve choice: switched off before Solution Control exists, the dialog shows it
    // cleared when it is made; switched off while it exists, its box follows.
    void runtimePanelSwitchedOff()
    {
        {
            Fixture f;
            f.solving().disableRuntimeControlPanel();
            QVERIFY(!f.window->findChild<SolutionControlDialog*>());
            SolutionControlDialog& control = f.solving().control();
            QVERIFY(!control.isVisible());
            auto* box = control.findChild<QCheckBox*>(QStringLiteral("chkX"));
            QVERIFY(!box->isChecked());
            QVERIFY(!box->isEnabled());
            QVERIFY(!control.choices().runtimePanel);
        }
        {
            Fixture f;
            f.window->actions().solutionsControls->trigger();
            SolutionControlDialog& control = f.solving().control();
            auto* box = control.findChild<QCheckBox*>(QStringLiteral("chkX"));
            QVERIFY(box->isChecked());
            QVERIFY(control.choices().runtimePanel);
            f.solving().disableRuntimeControlPanel();
            QVERIFY(!box->isChecked());
            QVERIFY(!box->isEnabled());
            QVERIFY(!control.choices().runtimePanel);
        }
    }

    void resultMenuItems()
    {
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.solveToEnd();
        const QString temp = f.state.tempResultFile();
        QVERIFY(QFileInfo::exists(temp));
        const QString saved = f.dir.filePath(QStringLiteral("run.crs"));
        f.dialogs.chooseFile(saved);
        f.window->actions().fileSaveResults->trigger();
        QVERIFY(f.dialogs.problems().isEmpty());
        QVERIFY(QFileInfo::exists(saved));
        QVERIFY(f.state.resultsSaved());
        f.dialogs.chooseFile(saved);
        f.window->actions().fileLoadResults->trigger();
        QCOMPARE(f.state.resultFileName(), saved);
        QCOMPARE(f.dialogs.shown().last().file.title, QStringLiteral("Load Results"));
    }

    // Load Results while the engine runs lets go of the result it is writing: when the run ends there is
    // no unsaved result, and ending the program asks nothing about one.
    void loadResultsDuringARun()
    {
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.document().setTextChanged(false);
        f.solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        // The earlier result was discarded at "previous results not saved" (No keeps the flag).
        f.state.setResultsSaved(false);
        const QString loaded = f.dir.filePath(QStringLiteral("earlier.crs"));
        QFile(loaded).open(QIODevice::WriteOnly);
        const QString goAhead = f.dir.path() + QStringLiteral("/go-ahead");
        qputenv("FAKE_ENGINE_SECONDS", "0");
        qputenv("FAKE_ENGINE_UNTIL", goAhead.toLocal8Bit());
        bool loadedDuringRun = false;
        QObject::connect(&f.solving().engine(), &EngineRunner::output, f.window.get(), [&] {
            if (loadedDuringRun)
                return;
            loadedDuringRun = true;
            f.dialogs.chooseFile(loaded);
            f.window->actions().fileLoadResults->trigger();
            QFile(goAhead).open(QIODevice::WriteOnly);
        });
        bool engineEnded = false;
        QObject::connect(&f.solving().engine(), &EngineRunner::processEnded, f.window.get(),
                         [&engineEnded] { engineEnded = true; });
        f.solveToEnd();
        QVERIFY(loadedDuringRun);
        QCOMPARE(f.state.resultFileName(), loaded);
        QVERIFY(f.state.resultsSaved());
        QCOMPARE(f.state.tempResultFile(), QString());
        // The solve may end when the engine removes its input, a moment before the engine itself: closing
        // then would rightly ask about a running program.
        QVERIFY(QTest::qWaitFor([&engineEnded] { return engineEnded; }, patience));
        QVERIFY(f.window->closeSequence(CloseKind::WindowClose));
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        QCOMPARE(f.dialogs.shown().size(), 1); // the Load Results dialog only
    }

    // Ending the program while the engine runs asks first; No leaves it running, Yes stops it, removes its
    // files and asks nothing about the result it was writing.
    void closeWhileTheEngineRuns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");
        QTest::newRow("Exit, No") << int(CloseKind::Exit) << int(Button::No);
        QTest::newRow("close box, No") << int(CloseKind::WindowClose) << int(Button::No);
        QTest::newRow("Exit, Yes") << int(CloseKind::Exit) << int(Button::Yes);
        QTest::newRow("close box, Yes") << int(CloseKind::WindowClose) << int(Button::Yes);
    }
    void closeWhileTheEngineRuns()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        f.document().setTextChanged(false);
        // An earlier result that the user chose not to keep: the running solve's result is what is unsaved.
        f.state.setResultsSaved(false);
        const QString goAhead = f.dir.path() + QStringLiteral("/go-ahead");
        qputenv("FAKE_ENGINE_SECONDS", "0");
        qputenv("FAKE_ENGINE_UNTIL", goAhead.toLocal8Bit());
        const QString input = f.tmp + QStringLiteral("/kvtf101.tm0");
        bool asked = false;
        bool ended = false;
        bool runningAfter = false;
        QObject::connect(f.window.get(), &MainWindow::closeApproved, [&] { ended = true; });
        QObject::connect(&f.solving().engine(), &EngineRunner::output, f.window.get(), [&] {
            if (asked)
                return;
            asked = true;
            QVERIFY(f.window->programs().anyRunning());
            QCOMPARE(f.window->programs().names(), QStringList{QStringLiteral("cable engine")});
            f.dialogs.answer(Button(answer));
            f.window->closeSequence(CloseKind(kind));
            runningAfter = f.window->programs().anyRunning();
            QFile(goAhead).open(QIODevice::WriteOnly);
        });
        f.solveToEnd();
        qunsetenv("FAKE_ENGINE_UNTIL");
        QVERIFY(asked);
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        const MessageSpec question = f.dialogs.shown().value(0).message;
        QCOMPARE(question.text, QStringLiteral("a program is still running; stop it and exit?"));
        QCOMPARE(question.title, QStringLiteral("Kelvane"));
        QCOMPARE(question.icon, MessageIcon::Question);
        QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No}));
        QCOMPARE(question.defaultButton, Button::No);
        QCOMPARE(f.dialogs.shown().size(), 1);
        QVERIFY(!QFileInfo::exists(input));
        if (Button(answer) == Button::No) {
            QVERIFY(!ended);
            QVERIFY(runningAfter);
            // The engine may still be ending after it removed its input; the window tells how it ended.
            QTRY_COMPARE_WITH_TIMEOUT(f.solving().engineOutput().statusText(),
                                      QStringLiteral("Finished: result written"), kelvane::test::patience);
            QVERIFY(!f.state.resultsSaved());
        } else {
            QVERIFY(ended);
            QVERIFY(!runningAfter);
            QVERIFY(!f.window->programs().anyRunning());
            QVERIFY(f.state.tempResultFile().isEmpty());
            QCOMPARE(QDir(f.tmp).entryList(QDir::Files), QStringList());
        }
    }

    // The solve command returns while the engine runs. Ending the program then leaves none of the solve's
    // files behind, although the program ends before the engine's end is seen.
    void exitWhileTheEngineRunsLeavesNothing()
    {
        Fixture f;
        f.editor().setText(QStringLiteral("SECTION line"));
        f.document().setTextChanged(false);
        qputenv("FAKE_HANG", "engine");
        QSignalSpy ended(&f.solving().solveCommand(), &SolveCommand::ended);
        f.solveAction().trigger();
        QVERIFY(QTest::qWaitFor([&f] { return f.fakes.runCount(QStringLiteral("engine")) == 1; }, patience));
        QVERIFY(f.state.solveRunning());
        QCOMPARE(QDir(f.tmp).entryList(QDir::Files), QStringList{QStringLiteral("kvtf101.tm0")});
        f.dialogs.answer(Button::Yes);
        QVERIFY(f.window->closeSequence(CloseKind::Exit));
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("a program is still running; stop it and exit?")});
        QVERIFY(ended.isEmpty());
        QVERIFY(!f.window->programs().anyRunning());
        QCOMPARE(QDir(f.tmp).entryList(QDir::Files), QStringList());
        QVERIFY(f.state.tempResultFile().isEmpty());
    }

    void closeSequence_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("undeletable");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QStringList>("messages");
        const QString question = QStringLiteral("current results not saved, save now?");
        QTest::newRow("Exit, No: result deleted")
            << int(CloseKind::Exit) << int(Button::No) << false << true << QStringList{question};
        QTest::newRow("close box, Cancel: stay")
            << int(CloseKind::WindowClose) << int(Button::Cancel) << false << false << QStringList{question};
        QTest::newRow("Exit, No, delete fails: reported, still ends")
            << int(CloseKind::Exit) << int(Button::No) << true << true
            << QStringList{question, QStringLiteral("error during exit procedure: ")};
        QTest::newRow("close box, No, delete fails: ignored")
            << int(CloseKind::WindowClose) << int(Button::No) << true << true << QStringList{question};
    }
    void closeSequence()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(bool, undeletable);
        QFETCH(bool, ends);
        QFETCH(QStringList, messages);
        Fixture f;
        const QString temp = f.dir.filePath(QStringLiteral("kvtf103.tm0"));
        if (undeletable) {
            QDir().mkpath(temp + QStringLiteral("/inside"));
        } else {
            QFile file(temp);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.state.setTempResultFile(temp);
        f.state.setResultsSaved(false);
        f.state.recentFiles().add(f.dir.filePath(QStringLiteral("recent.cab")));
        f.dialogs.answer(Button(answer));
        const bool failed = messages.size() > 1;
        if (failed)
            f.dialogs.expectErrorStart(messages.at(1));
        QCOMPARE(f.window->closeSequence(CloseKind(kind)), ends);
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        const QStringList shown = f.dialogs.messages();
        QCOMPARE(shown.size(), messages.size());
        for (qsizetype i = 0; i < messages.size(); ++i)
            QVERIFY2(shown.at(i).startsWith(messages.at(i)), qPrintable(shown.at(i)));
        QCOMPARE(QFileInfo::exists(temp), !ends || undeletable);
        // The list is saved by a close that went through, and not after a failure, which ends the
        // program at once.
        QCOMPARE(f.settings.contains(Settings::recent, QStringLiteral("File1")), ends && !failed);
    }
};

QTEST_MAIN(TestSolvingCommands)
#include "tst_solvingcommands.moc"
