// The solve run with the fake engine and preprocessor (and once with the real GNU cpp): the command
// lines they receive, the checks before anything runs, the engine wait and the hand-over of the result.
#include "core/Failure.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "run/ProgramRun.h"
#include "run/TempNames.h"
#include "solve/EngineOutputWindow.h"
#include "solve/EngineRunner.h"
#include "solve/ResultFiles.h"
#include "solve/SolveCommand.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include <sys/stat.h>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::fileBytes;
using kelvane::test::fileMode;
using kelvane::test::ScriptedDialogs;
using kelvane::test::writeBytes;

Q_DECLARE_METATYPE(std::function<void(kelvane::SolveChoices&)>)

namespace {

const QString problem = QStringLiteral("SECTION line\nlength = 100");

// One program run's worth of solve machinery over a private folder.
struct SolveFixture
{
    QTemporaryDir dir;
    QString tmp = dir.filePath(QStringLiteral("tmp")) + QLatin1Char('/');
    QString lib = dir.filePath(QStringLiteral("lib")) + QLatin1Char('/');
    Settings settings{dir.filePath(QStringLiteral("Kelvane.conf"))};
    FakePrograms fakes{dir.path()};
    SharedState state;
    ScriptedDialogs dialogs;
    TempNames names;
    ResultFiles results{state, dialogs};
    EngineRunner engine;
    EngineOutputWindow output{engine};
    SolveCommand solve{state, settings, dialogs, names, results, engine};
    QList<bool> enabledCalls;

    SolveFixture()
    {
        QDir().mkpath(tmp);
        QDir().mkpath(lib);
        settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
        settings.write(Settings::files, Settings::cpp, FakePrograms::path(QStringLiteral("cpp")));
        settings.write(Settings::files, Settings::tmpDir, tmp);
        settings.write(Settings::files, Settings::libDir, lib);
        solve.setSolveEnabledHandler([this](bool enabled) {
            enabledCalls << enabled;
            state.setSolveRunning(!enabled);
        });
    }

    // The whole command: it goes on in the background while the preprocessor runs.
    void run(const SolveChoices& choices = SolveChoices(), const QString& text = problem)
    {
        QSignalSpy ended(&solve, &SolveCommand::ended);
        solve.run(text, TextEncoding::Utf8, choices);
        QVERIFY(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kelvane::test::patience));
    }

    QString temp(const QString& name) const { return tmp + name; }

    // The engine may still be ending when the solve has handed its result over; the window tells how it
    // ended once it has.
    bool waitForStatus(const QString& text)
    {
        if (QTest::qWaitFor([&] { return output.statusText() == text; }, kelvane::test::patience))
            return true;
        qWarning("status: %s", qPrintable(output.statusText()));
        return false;
    }
    QStringList tmpFiles() const { return QDir(tmp).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class TestSolveRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        for (const char* name :
             {"FAKE_ENGINE_SECONDS", "FAKE_ENGINE_LINES", "FAKE_ENGINE_NO_RESULT", "FAKE_ENGINE_KEEP_INPUT",
              "FAKE_CPP_NO_OUTPUT", "FAKE_ENGINE_SIGNAL", "FAKE_ENGINE_EXIT", "FAKE_ENGINE_FLOOD",
              "FAKE_ENGINE_UNTIL", "FAKE_ENGINE_LINGER", "FAKE_HANG"})
            qunsetenv(name);
    }

    // The worked examples, with this platform's paths.
    void workedExamples_data()
    {
        using Change = std::function<void(SolveChoices&)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("cppRuns");
        QTest::newRow("initial state") << Change([](SolveChoices&) {}) << " -static" << true;
        QTest::newRow("3D dynamics, nodes, no preprocessor") << Change([](SolveChoices& c) {
            c.threeD = true;
            c.mode = SolveMode::Dynamic;
            c.velocity = false;
            c.sample = QStringLiteral("0.5");
            c.nodes = {QStringLiteral("1"), QStringLiteral("25")};
            c.first = true;
            c.cpp = false;
        }) << " +twoD +vel -sample 0.5 -nodes 1 25 -first" << false;
    }
    void workedExamples()
    {
        QFETCH(std::function<void(SolveChoices&)>, change);
        QFETCH(QString, options);
        QFETCH(bool, cppRuns);
        SolveFixture f;
        SolveChoices choices;
        change(choices);
        f.run(choices);
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messages().join(QLatin1Char('\n'))));

        const QString engine = FakePrograms::path(QStringLiteral("engine"));
        const QString in = f.temp(QStringLiteral("kvtf101.tm0"));
        const QString out = f.temp(QStringLiteral("kvtf103.tm0"));
        const QString text = engine + QStringLiteral(" -unlink -nocpp") + options +
                             QStringLiteral(" -in \"") + in + QStringLiteral("\" -out \"") + out +
                             QStringLiteral("\" -tmpdir \"") + f.tmp + QLatin1Char('"');
        QCOMPARE(f.output.commandText(), text);
        QStringList arguments{QStringLiteral("-unlink"), QStringLiteral("-nocpp")};
        arguments += options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        arguments += QStringList{QStringLiteral("-in"),     in,   QStringLiteral("-out"), out,
                                 QStringLiteral("-tmpdir"), f.tmp};
        QCOMPARE(f.fakes.lastArguments(QStringLiteral("engine")), arguments);

        if (cppRuns) {
            const QString cpp = FakePrograms::path(QStringLiteral("cpp"));
            const QString preprocessed = f.temp(QStringLiteral("kvtf102.tm0"));
            QCOMPARE(preprocessorCommand(cpp, f.lib, in, preprocessed).text(),
                     cpp + QStringLiteral(" -nostdinc -I\"") + f.lib + QStringLiteral("\" \"") + in +
                         QStringLiteral("\" \"") + preprocessed + QLatin1Char('"'));
            QCOMPARE(
                f.fakes.lastArguments(QStringLiteral("cpp")),
                (QStringList{QStringLiteral("-nostdinc"), QStringLiteral("-I") + f.lib, in, preprocessed}));
        } else {
            QCOMPARE(f.fakes.runCount(QStringLiteral("cpp")), 0);
        }

        // Hand-over: the result is the current, unsaved one; the input is gone.
        QCOMPARE(f.state.tempResultFile(), out);
        QVERIFY(!f.state.resultsSaved());
        QCOMPARE(f.state.currentResultFile(), out);
        QCOMPARE(f.tmpFiles(), QStringList{QStringLiteral("kvtf103.tm0")});
        QCOMPARE(f.enabledCalls, (QList<bool>{false, true}));
        QVERIFY(!f.state.solveRunning());
        QVERIFY(f.waitForStatus(QStringLiteral("Finished: result written")));
        QVERIFY(f.output.outputText().contains(QStringLiteral("engine: done")));
    }

    // A temporary directory and a static solution file whose names a shell would split or expand reach
    // the preprocessor and the engine unchanged, one argument each.
    void oddNamesReachThePrograms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks and quotes") << "run \"one\" two";
        QTest::newRow("shell characters") << "$(touch pwned);a&b|c`id`";
        QTest::newRow("newline") << "two\nlines";
        QTest::newRow("non-ASCII letters") << "Ölplattform ÆØÅ";
#ifndef Q_OS_WIN
        QTest::newRow("backslash, an ordinary character here") << "a\\b";
#endif
    }
    void oddNamesReachThePrograms()
    {
        QFETCH(QString, name);
        SolveFixture f;
        const QString tmp = f.dir.filePath(name) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(tmp));
        f.settings.write(Settings::files, Settings::tmpDir, tmp);
        f.settings.write(Settings::files, Settings::libDir, tmp);
        const QString load = tmp + QStringLiteral("static ") + name + QStringLiteral(".crs");
        QFile(load).open(QIODevice::WriteOnly);
        SolveChoices choices;
        choices.mode = SolveMode::Load;
        choices.loadFile = load;
        choices.snap = QStringLiteral("1");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(f.dir.path());
        f.run(choices);
        QDir::setCurrent(previous);
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messages().join(QLatin1Char('\n'))));
        const QString in = tmp + QStringLiteral("kvtf101.tm0");
        QCOMPARE(f.fakes.lastArguments(QStringLiteral("cpp")),
                 (QStringList{QStringLiteral("-nostdinc"), QStringLiteral("-I") + tmp, in,
                              tmp + QStringLiteral("kvtf102.tm0")}));
        QCOMPARE(f.fakes.lastArguments(QStringLiteral("engine")),
                 (QStringList{QStringLiteral("-unlink"), QStringLiteral("-nocpp"), QStringLiteral("-snap_dt"),
                              QStringLiteral("1"), QStringLiteral("-load"), load, QStringLiteral("-in"), in,
                              QStringLiteral("-out"), tmp + QStringLiteral("kvtf103.tm0"),
                              QStringLiteral("-tmpdir"), tmp}));
        QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!f.state.resultsSaved());
    }

    // The include option always names a directory: an empty library directory is Kelvane's own folder,
    // never the working directory.
    void emptyLibraryDirectory()
    {
        const QString cwd = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
        const CommandLine c = preprocessorCommand(QStringLiteral("cpp"), QString(), QStringLiteral("in"),
                                                  QStringLiteral("out"));
        QCOMPARE(c.text(), QStringLiteral("cpp -nostdinc -I\"") + cwd + QStringLiteral("\" \"in\" \"out\""));
    }

    // The checks before anything is written, and the preprocessor failures after the input is written.
    void checks_data()
    {
        using Change = std::function<void(SolveChoices&)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("key"); // a setting changed for the row
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("leftBehind");
        const Change none = [](SolveChoices&) {};
        QTest::newRow("load without a file")
            << Change([](SolveChoices& c) { c.mode = SolveMode::Load; }) << ""
            << "" << QByteArray() << "must specify a file to load static solution from" << QStringList{};
        QTest::newRow("load of a missing file")
            << Change([](SolveChoices& c) {
                   c.mode = SolveMode::Load;
                   c.loadFile = QStringLiteral("/no/such.crs");
               })
            << ""
            << "" << QByteArray() << "could not read static solution from\r/no/such.crs" << QStringList{};
        QTest::newRow("dynamic without output")
            << Change([](SolveChoices& c) { c.mode = SolveMode::Dynamic; }) << ""
            << "" << QByteArray() << "no dynamic output options were selected" << QStringList{};
        QTest::newRow("time series without nodes")
            << Change([](SolveChoices& c) {
                   c.sample = QStringLiteral("1");
                   c.nodes = {QStringLiteral("4")};
                   c.sample = QStringLiteral("1");
                   c.nodes.clear();
               })
            << ""
            << "" << QByteArray() << "cannot create time series output without node list" << QStringList{};
        QTest::newRow("engine missing") << none << Settings::engine << "/no/such/cable" << QByteArray()
                                        << "could not find cable egine" << QStringList{};
        QTest::newRow("engine default not on PATH") << none << Settings::engine << "" << QByteArray()
                                                    << "could not find cable egine" << QStringList{};
        QTest::newRow("preprocessor missing")
            << none << Settings::cpp << "/no/such/cpp" << QByteArray() << "could not find C pre-processor"
            << QStringList{QStringLiteral("kvtf101.tm0")};
        QTest::newRow("preprocessor writes nothing")
            << none << ""
            << "" << QByteArray("FAKE_CPP_NO_OUTPUT") << "error running Cpp"
            << QStringList{QStringLiteral("kvtf101.tm0")};
    }
    void checks()
    {
        QFETCH(std::function<void(SolveChoices&)>, change);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, env);
        QFETCH(QString, message);
        QFETCH(QStringList, leftBehind);
        SolveFixture f;
        if (key == Settings::engine && value.isEmpty()) {
            // The default "cable": absent from the store, and not on PATH here.
            QVERIFY(QStandardPaths::findExecutable(QStringLiteral("cable")).isEmpty());
            Settings fresh(f.dir.filePath(QStringLiteral("fresh.conf")));
            fresh.write(Settings::files, Settings::tmpDir, f.tmp);
            SolveCommand solve(f.state, fresh, f.dialogs, f.names, f.results, f.engine);
            f.dialogs.expectError(message);
            solve.run(problem, TextEncoding::Utf8, SolveChoices());
        } else {
            if (!key.isEmpty())
                f.settings.write(Settings::files, key, value);
            if (!env.isEmpty())
                qputenv(env.constData(), "1");
            SolveChoices choices;
            change(choices);
            f.dialogs.expectError(message);
            f.run(choices);
        }
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QCOMPARE(f.dialogs.shown().first().message.title, QStringLiteral("Error"));
        QCOMPARE(f.dialogs.shown().first().message.icon, MessageIcon::Exclamation);
        QCOMPARE(f.tmpFiles(), leftBehind);
        QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), 0);
        QVERIFY(f.state.resultsSaved());
        QCOMPARE(f.state.tempResultFile(), QString());
        QVERIFY(f.enabledCalls.isEmpty());

        // The next solve takes new names around what was left behind.
        if (!leftBehind.isEmpty()) {
            qunsetenv("FAKE_CPP_NO_OUTPUT");
            f.settings.write(Settings::files, Settings::cpp, FakePrograms::path(QStringLiteral("cpp")));
            f.run();
            QCOMPARE(f.fakes.lastArguments(QStringLiteral("engine")).mid(3, 4),
                     (QStringList{QStringLiteral("-in"), f.temp(QStringLiteral("kvtf103.tm0")),
                                  QStringLiteral("-out"), f.temp(QStringLiteral("kvtf105.tm0"))}));
        }
    }

    void guardsDoNothing_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("text");
        QTest::newRow("solve running") << true << problem;
        QTest::newRow("empty editor") << false << "";
    }
    void guardsDoNothing()
    {
        QFETCH(bool, running);
        QFETCH(QString, text);
        SolveFixture f;
        // Unsaved results exist, yet not even that question is asked.
        QFile(f.temp(QStringLiteral("old.tm0"))).open(QIODevice::WriteOnly);
        f.state.setTempResultFile(f.temp(QStringLiteral("old.tm0")));
        f.state.setResultsSaved(false);
        f.state.setSolveRunning(running);
        f.run(SolveChoices(), text);
        QVERIFY(f.dialogs.shown().isEmpty());
        QVERIFY(f.fakes.runs().isEmpty());
        QCOMPARE(f.tmpFiles(), QStringList{QStringLiteral("old.tm0")});
    }

    void previousResults_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("engineRuns");
        QTest::addColumn<bool>("oldKept");
        QTest::addColumn<bool>("savedAs");
        QTest::newRow("Cancel: nothing runs") << int(Button::Cancel) << false << true << false;
        QTest::newRow("No: the old result is deleted") << int(Button::No) << true << false << false;
        QTest::newRow("Yes: saved under a chosen name") << int(Button::Yes) << true << false << true;
    }
    void previousResults()
    {
        QFETCH(int, answer);
        QFETCH(bool, engineRuns);
        QFETCH(bool, oldKept);
        QFETCH(bool, savedAs);
        SolveFixture f;
        const QString old = f.temp(QStringLiteral("kvtf999.tm9"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        f.state.setTempResultFile(old);
        f.state.setResultsSaved(false);
        const QString saved = f.dir.filePath(QStringLiteral("saved.crs"));
        f.dialogs.answer(Button(answer));
        if (savedAs)
            f.dialogs.chooseFile(saved);
        f.run();
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        const MessageSpec& box = f.dialogs.shown().first().message;
        QCOMPARE(box.text, QStringLiteral("previous results not saved, save now?"));
        QCOMPARE(box.title, QStringLiteral("Kelvane"));
        QCOMPARE(box.defaultButton, Button::No);
        QCOMPARE(box.buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
        if (savedAs) {
            QCOMPARE(f.dialogs.shown().at(1).file.title, QStringLiteral("Save Result As"));
            QCOMPARE(f.dialogs.shown().at(1).presetName, QString());
            QCOMPARE(fileBytes(saved), QByteArray("old"));
            QCOMPARE(f.state.resultFileName(), saved);
        }
        QCOMPARE(f.fakes.runCount(QStringLiteral("engine")), engineRuns ? 1 : 0);
        QCOMPARE(QFileInfo::exists(old), oldKept);
        // Unsaved either way: the old result after Cancel, the new one after a run.
        QVERIFY(!f.state.resultsSaved());
        QCOMPARE(f.state.tempResultFile(), engineRuns ? f.temp(QStringLiteral("kvtf103.tm0")) : old);
    }

    // An engine that writes no result: no current unsaved result and no message.
    void engineWithoutResult()
    {
        SolveFixture f;
        qputenv("FAKE_ENGINE_NO_RESULT", "1");
        f.state.setResultFileName(QStringLiteral("/earlier/run.crs"));
        f.run();
        QVERIFY(f.dialogs.shown().isEmpty());
        QVERIFY(f.state.resultsSaved());
        QCOMPARE(f.state.tempResultFile(), QString());
        QCOMPARE(f.state.resultFileName(), QStringLiteral("/earlier/run.crs"));
        QVERIFY(f.waitForStatus(QStringLiteral("Finished: no result")));
    }

    // An engine that ends without removing its input: the wait ends with the process. The input file
    // holds the problem text with CR LF line ends and one line end added.
    void engineKeepsItsInput()
    {
        SolveFixture f;
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1");
        SolveChoices choices;
        choices.cpp = false;
        f.run(choices, QStringLiteral("Ölplattform\nlength = 1"));
        QVERIFY(!f.state.resultsSaved());
        QCOMPARE(f.fakes.lastEngineInput(), QStringLiteral("Ölplattform\r\nlength = 1\r\n").toUtf8());
        // The run is over: the window removes what the engine left.
        QVERIFY(!QFileInfo::exists(f.temp(QStringLiteral("kvtf101.tm0"))));
    }

    void latin1ProblemStaysLatin1()
    {
        SolveFixture f;
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1");
        SolveChoices choices;
        choices.cpp = false;
        QSignalSpy ended(&f.solve, &SolveCommand::ended);
        f.solve.run(QStringLiteral("caf\u00e9"), TextEncoding::Latin1, choices);
        QVERIFY(kelvane::test::waitForSignals(ended));
        QCOMPARE(f.fakes.lastEngineInput(), QByteArray("caf\xe9\r\n"));
    }

    // While the engine runs the interface works and the triggers are locked; Stop ends the engine and
    // the hand-over follows as usual.
    void stopDuringTheWait()
    {
        SolveFixture f;
        qputenv("FAKE_ENGINE_SECONDS", "60");
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1");
        bool runningSeen = false;
        // Stop once the engine has written its first line.
        QObject::connect(&f.engine, &EngineRunner::output, &f.engine, [&] {
            if (runningSeen)
                return;
            runningSeen = f.state.solveRunning() && f.engine.isRunning();
            f.output.findChild<QPushButton*>(QStringLiteral("cmdStop"))->click();
        });
        f.run();
        QVERIFY(runningSeen);
        QVERIFY(!f.engine.isRunning());
        QVERIFY(!f.state.solveRunning());
        QCOMPARE(f.output.statusText(), QStringLiteral("Stopped"));
        QVERIFY(f.state.resultsSaved());
        QCOMPARE(f.state.tempResultFile(), QString());
    }

    // A chatty engine: every line reaches the window in batches; the view keeps a bounded tail.
    void muchOutput()
    {
        SolveFixture f;
        qputenv("FAKE_ENGINE_LINES", "200000");
        qputenv("FAKE_ENGINE_SECONDS", "0.5");
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1"); // the wait then ends when all output is in
        SolveChoices choices;
        choices.cpp = false;
        f.run(choices);
        const QString text = f.output.outputText();
        QVERIFY(text.contains(QStringLiteral("step 200000 of 200000")));
        QVERIFY(!text.contains(QStringLiteral("step 1 of 200000:")));
        // The lines kept and the note above them that tells of the earlier ones.
        QVERIFY(f.output.findChild<QPlainTextEdit*>()->blockCount() <= EngineOutputWindow::maximumLines + 1);
        QVERIFY(text.startsWith(QStringLiteral("[")));
        QVERIFY(text.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" earlier lines dropped]")));
    }

    // 100 MB on one line: the window keeps its newest characters and says how many went; its text stays
    // small and the interface keeps turning while the output pours in.
    void outputWithoutLineBreaks()
    {
        SolveFixture f;
        constexpr qint64 flood = 100'000'000;
        const QString goAhead = f.dir.filePath(QStringLiteral("go-ahead"));
        qputenv("FAKE_ENGINE_LINES", "0");
        qputenv("FAKE_ENGINE_SECONDS", "0");
        qputenv("FAKE_ENGINE_FLOOD", QByteArray::number(flood));
        qputenv("FAKE_ENGINE_UNTIL", QFile::encodeName(goAhead));
        auto* view = f.output.findChild<QPlainTextEdit*>();
        qint64 received = 0;
        QObject::connect(&f.engine, &EngineRunner::output, &f.engine,
                         [&](const QString& text) { received += text.size(); });
        // A heartbeat on the interface thread: it records the view's size while the flood comes in, and
        // lets the engine end once all of it has arrived.
        int beatsDuringFlood = 0;
        qsizetype largestView = 0;
        QTimer heartbeat;
        heartbeat.setInterval(10);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            largestView = qMax(largestView, view->document()->characterCount());
            if (received > 0 && received < flood)
                ++beatsDuringFlood;
            if (received >= flood && !QFileInfo::exists(goAhead))
                QFile(goAhead).open(QIODevice::WriteOnly);
        });
        heartbeat.start();
        SolveChoices choices;
        choices.cpp = false;
        f.run(choices);
        QVERIFY(f.waitForStatus(QStringLiteral("Finished: result written")));
        heartbeat.stop();

        QCOMPARE(received, flood + QStringLiteral("cable engine (stand-in): solving ").size() +
                               f.temp(QStringLiteral("kvtf101.tm0")).size() + 1 +
                               QStringLiteral("engine: done\n").size());
        QVERIFY2(beatsDuringFlood > 1, "no timer fired while the output came in");
        const QStringList lines = f.output.outputText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        const QString kept = QString(EngineOutputWindow::maximumLineLength - 9, QLatin1Char('x')) +
                             QStringLiteral("flood end");
        const qint64 dropped = flood + 12 - EngineOutputWindow::maximumLineLength;
        // "engine: done" comes on the flood's line: no line end came between them.
        QCOMPARE(lines.at(1), QStringLiteral("[%1 characters dropped] ").arg(dropped) + kept.mid(12) +
                                  QStringLiteral("engine: done"));
        QVERIFY2(largestView < 3 * EngineOutputWindow::maximumLineLength,
                 qPrintable(QString::number(largestView)));
    }

    // An engine that crashes or fails after writing its result: the result is the current, unsaved one
    // as always, and the window says how the engine ended and that the result may be incomplete.
    void engineEnds_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("status");
        QTest::newRow("killed by a signal") << QByteArray("FAKE_ENGINE_SIGNAL") << QByteArray("11") << true
                                            << "Ended by signal 11 (Segmentation fault): result written, but "
                                               "it may be incomplete";
        QTest::newRow("exit code 3") << QByteArray("FAKE_ENGINE_EXIT") << QByteArray("3") << true
                                     << "Ended with exit code 3: result written, but it may be incomplete";
        QTest::newRow("exit code 3, no result") << QByteArray("FAKE_ENGINE_EXIT") << QByteArray("3") << false
                                                << "Ended with exit code 3: no result";
    }
    void engineEnds()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, result);
        QFETCH(QString, status);
        SolveFixture f;
        qputenv(variable.constData(), value);
        if (!result)
            qputenv("FAKE_ENGINE_NO_RESULT", "1");
        f.run();
        QVERIFY(f.waitForStatus(status));
        QVERIFY(f.dialogs.shown().isEmpty());
        QVERIFY(!f.state.solveRunning());
        const QString out = f.temp(QStringLiteral("kvtf103.tm0"));
        QCOMPARE(f.state.tempResultFile(), result ? out : QString());
        QCOMPARE(f.state.resultsSaved(), !result);
        QCOMPARE(f.tmpFiles(), result ? QStringList{QStringLiteral("kvtf103.tm0")} : QStringList());
    }

    // An engine that goes on after removing its input: the solve hands the result over at once, and the
    // window tells how the engine ended only when it has.
    void engineEndsAfterTheHandOver()
    {
        SolveFixture f;
        const QString goAhead = f.dir.filePath(QStringLiteral("go-ahead"));
        qputenv("FAKE_ENGINE_LINGER", QFile::encodeName(goAhead));
        qputenv("FAKE_ENGINE_EXIT", "3");
        QSignalSpy ended(&f.engine, &EngineRunner::processEnded);
        f.run();
        QVERIFY(ended.isEmpty());
        QVERIFY(f.engine.isRunning());
        QVERIFY(!f.state.resultsSaved());
        QCOMPARE(f.output.statusText(), QStringLiteral("Running"));
        QFile(goAhead).open(QIODevice::WriteOnly);
        QVERIFY(f.waitForStatus(
            QStringLiteral("Ended with exit code 3: result written, but it may be incomplete")));
        QCOMPARE(ended.size(), 1);
    }

    // An engine file that exists but cannot be started: the run-form report, triggers enabled again,
    // and the result name set although no result exists.
    void engineThatCannotStart()
    {
        SolveFixture f;
        const QString notAProgram = f.dir.filePath(QStringLiteral("cable"));
        QFile file(notAProgram);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a program");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.settings.write(Settings::files, Settings::engine, notAProgram);
        f.dialogs.expectErrorStart(QStringLiteral("error occurred during problem solution\nreport code: "));
        f.run();
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        QVERIFY(f.dialogs.messages().first().startsWith(
            QStringLiteral("error occurred during problem solution\nreport code: ")));
        QCOMPARE(f.enabledCalls.last(), true);
        QCOMPARE(f.state.tempResultFile(), f.temp(QStringLiteral("kvtf103.tm0")));
        QVERIFY(f.state.resultsSaved());
        QVERIFY(f.state.currentResultFile().isEmpty());
        // The engine window tells the start failed, and why, instead of "Running"; its input is gone.
        QVERIFY2(f.output.statusText().startsWith(QStringLiteral("Failed to start: ")),
                 qPrintable(f.output.statusText()));
        QVERIFY(f.output.statusText().size() > QStringLiteral("Failed to start: ").size());
        QVERIFY(!QFileInfo::exists(f.temp(QStringLiteral("kvtf101.tm0"))));
    }

    // A link put at a temporary name is never followed: the write fails and the link's target stays absent.
    void newFileNeverFollowsALink()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere"));
        const QString name = dir.filePath(QStringLiteral("kvtf101.tm0"));
        QVERIFY(QFile::link(target, name));
        QVERIFY_THROWS_EXCEPTION(FailureError, writeNewFile(name, "text"));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY_THROWS_EXCEPTION(FailureError, writeNewFile(QString(), "text"));
    }

    // Two windows share the temporary folder: while the first one's preprocessor runs, the second one's
    // solve takes other names, so no program gets the other window's files. The engine's input is the
    // user's alone under the usual umask, and when both are over only the result is left.
    void windowsSharingTheTemporaryFolder()
    {
        const mode_t previousMask = ::umask(022);
        const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });
        SolveFixture first;
        QSignalSpy firstEnded(&first.solve, &SolveCommand::ended);
        qputenv("FAKE_HANG", "cpp");
        first.solve.run(problem, TextEncoding::Utf8, SolveChoices());
        QVERIFY(QTest::qWaitFor([&first] { return first.fakes.runCount(QStringLiteral("cpp")) == 1; },
                                kelvane::test::patience));
        qunsetenv("FAKE_HANG");
        const QStringList firstFiles = first.fakes.lastArguments(QStringLiteral("cpp")).mid(2);

        SolveFixture second;
        second.settings.write(Settings::files, Settings::tmpDir, first.tmp);
        SolveChoices noPreprocessor;
        noPreprocessor.cpp = false;
        second.run(noPreprocessor);
        QVERIFY2(second.dialogs.shown().isEmpty(),
                 qPrintable(second.dialogs.messages().join(QLatin1Char('\n'))));
        const QStringList engine = second.fakes.lastArguments(QStringLiteral("engine"));
        const QString input = engine.at(engine.indexOf(QStringLiteral("-in")) + 1);
        const QString result = engine.at(engine.indexOf(QStringLiteral("-out")) + 1);
        QVERIFY2(!firstFiles.contains(input) && !firstFiles.contains(result),
                 qPrintable(firstFiles.join(QLatin1Char(' ')) + QStringLiteral(" / ") + input +
                            QLatin1Char(' ') + result));
        QCOMPARE(fileMode(second.fakes.logFile() + QStringLiteral(".engine-input")), 0600);

        first.solve.preprocessor()->stop();
        QVERIFY(QTest::qWaitFor([&firstEnded] { return !firstEnded.isEmpty(); }, kelvane::test::patience));
        QCOMPARE(QDir(first.tmp).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(result).fileName()});
    }

    // The real GNU preprocessor, with an include from the library directory and a definition.
    void realPreprocessor()
    {
        const QString cpp = QStandardPaths::findExecutable(QStringLiteral("cpp"));
        if (cpp.isEmpty())
            QSKIP("GNU cpp is not installed");
        SolveFixture f;
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1");
        f.settings.write(Settings::files, Settings::cpp, QStringLiteral("cpp"));
        QFile header(f.lib + QStringLiteral("chain.h"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        header.write("#define LENGTH 250\nMATERIAL chain\n");
        header.close();
        f.run(SolveChoices(),
              QStringLiteral(
                  "#include \"chain.h\"\n#define DEPTH 40\nSECTION line\nlength = LENGTH\ndepth = DEPTH"));
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messages().join(QLatin1Char('\n'))));
        const QByteArray input = f.fakes.lastEngineInput();
        QVERIFY2(input.contains("MATERIAL chain"), input.constData());
        QVERIFY(input.contains("length = 250"));
        QVERIFY(input.contains("depth = 40"));
        QVERIFY(!QFileInfo::exists(f.temp(QStringLiteral("kvtf102.tm0"))));
        QVERIFY(!f.state.resultsSaved());
        QCOMPARE(f.state.currentResultFile(), f.temp(QStringLiteral("kvtf103.tm0")));
    }
};

QTEST_MAIN(TestSolveRun)
#include "tst_solverun.moc"
