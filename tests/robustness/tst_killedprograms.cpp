// External programs that die or are missing: the program reports what its parts say, its state stays
// as described, and the next command works.
#include "app/MainWindowFixture.h"

#include "app/ProblemDocument.h"
#include "app/SolvingCommands.h"
#include "app/Startup.h"
#include "post/PostProcessors.h"
#include "post/RunTabulator.h"
#include "post/TableWindow.h"
#include "run/ProgramRun.h"
#include "run/TempNames.h"
#include "solve/EngineRunner.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"

#include <QAction>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Sets an environment variable for the programs started while it lives.
class ScopedEnv
{
public:
    // The variable is set on construction and removed on destruction, so it holds only for the
    // programs started inside the enclosing block.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }
    // Copying is deleted, so each variable name is unset by exactly one object.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
};

// Points the engine setting at the fake program and the temporary folder into the fixture's
// folder, which needs its trailing slash, and types a problem so that Solve has text to run.
void useFakeEngine(MainWindowFixture& f)
{
    f.settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
    f.settings.write(Settings::files, Settings::tmpDir, f.dir.path() + QLatin1Char('/'));
    f.type(QStringLiteral("problem\n"));
}

} // namespace

class TestKilledPrograms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void engineKilledMidRun()
    {
        MainWindowFixture f;
        FakePrograms fakes(f.dir.path());
        useFakeEngine(f);
        bool killed = false;
        {
            // Keeps the fake engine running for up to 60 seconds so that the kill lands while it
            // runs; the block ends it before the second solve.
            const ScopedEnv seconds("FAKE_ENGINE_SECONDS", "60");
            // Kill only once the engine has recorded its run, so the kill hits a started program on any
            // machine load.
            QTimer killer;
            killer.setInterval(20);
            // The timer checks every 20 ms; once killed is set, later ticks do nothing.
            QObject::connect(&killer, &QTimer::timeout, [&] {
                if (killed || fakes.runCount(QStringLiteral("engine")) < 1)
                    return;
                // The engine's processes are found as children of the engine runner, so any of
                // them still running is killed.
                const auto* runner = &f.window->solving().engine();
                for (QProcess* process : runner->findChildren<QProcess*>()) {
                    if (process->state() == QProcess::Running) {
                        process->kill();
                        killed = true;
                    }
                }
            });
            killer.start();
            // The timer fires inside solveToEnd, which returns true once the killed run is over.
            QVERIFY(f.solveToEnd());
        }
        QVERIFY(killed);
        QVERIFY(!f.state.solveRunning());
        QVERIFY(f.window->actions().solutionsSolve->isEnabled());
        // No result was written: nothing unsaved, nothing current.
        QVERIFY(f.state.resultsSaved());
        QCOMPARE(f.state.tempResultFile(), QString());
        QCOMPARE(f.state.currentResultFile(), QString());
        // A killed engine shows no message box.
        QVERIFY(f.dialogs.messages().isEmpty());

        // The next solve runs to its result.
        QVERIFY(f.solveToEnd());
        QVERIFY(!f.state.resultsSaved());
        QVERIFY(QFile::exists(f.state.tempResultFile()));
        // Both runs are counted, the killed one and the complete one.
        QCOMPARE(fakes.runCount(QStringLiteral("engine")), 2);
        QVERIFY(f.dialogs.problems().isEmpty());
    }

    void tabulatorExitsWithoutOutput()
    {
        MainWindowFixture f;
        FakePrograms fakes(f.dir.path());
        const QString result = f.write(QStringLiteral("run.crs"), "results");
        f.state.setResultFileName(result);
        // The trailing slash matters because file names are appended to this setting directly.
        const QString temp = f.path(QStringLiteral("tmp/"));
        QVERIFY(QDir().mkpath(temp));
        f.settings.write(Settings::files, Settings::tessary, FakePrograms::path(QStringLiteral("tessary")));
        f.settings.write(Settings::files, Settings::tmpDir, temp);
        TempNames names;
        TabulationOptions options;
        options.symbols = QStringList{QStringLiteral("T")};
        TableWindow window(f.dialogs, editorFactory());
        // runTabulator gets the table window through this function, called when it needs one.
        const auto table = [&]() -> TableWindow& { return window; };
        {
            // The fake tabulator exits without writing output while this is set; the error it
            // causes is expected before the run starts.
            const ScopedEnv silent("FAKE_TESSARY_NO_OUTPUT", "1");
            f.dialogs.expectError(QStringLiteral("error running tessary"));
            QVERIFY(
                waitUntilOver(runTabulator(f.state, f.settings, f.dialogs, names, options, table, nullptr)));
        }
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("error running tessary")});
        QVERIFY(!window.isVisible());
        QCOMPARE(window.text(), QString());
        // The failed run leaves nothing in the temporary folder and the window stays hidden and
        // empty.
        QVERIFY(QDir(temp).isEmpty());

        // The recorded messages are cleared, so the second run must show none of its own.
        f.dialogs.clear();
        QVERIFY(waitUntilOver(runTabulator(f.state, f.settings, f.dialogs, names, options, table, nullptr)));
        QVERIFY(f.dialogs.messages().isEmpty());
        QVERIFY(window.isVisible());
        // The fake tabulator's table starts with a header naming the requested symbol T.
        QVERIFY(window.text().startsWith(QStringLiteral("node  T\n")));
        QVERIFY(QDir(temp).isEmpty());
        // Neither run changes the result file name.
        QCOMPARE(f.state.resultFileName(), result);
    }

    void viewerMissingAtStartup()
    {
        MainWindowFixture f;
        // The animate setting names a path that does not exist.
        f.settings.write(Settings::files, Settings::animate, f.path(QStringLiteral("no animate here")));
        StartupOptions options;
        options.showAboutBox = false;
        // With the about box and the missing-program list off, the X server message is the only
        // one startup shows.
        options.tellMissingPrograms = false;
        // The message contains a carriage return and is matched as it is.
        f.dialogs.expectError(
            QStringLiteral("Could not find animate to check\rX server status. Assuming no X server."));
        runStartup(*f.window, f.state, f.settings, options);

        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral(
                     "Could not find animate to check\rX server status. Assuming no X server.")});
        QVERIFY(!f.window->actions().resultsAnimate->isEnabled());
        // A missing viewer disables both the Animate action and animation in the post-processors.
        QVERIFY(!f.window->postProcessors().animationEnabled());

        // The rest of the program goes on working.
        const QString name = f.write(QStringLiteral("after.cab"), "still here\r\n");
        QVERIFY(f.window->document().openTextFile(name));
        // The file's CRLF line end shows as "\n" in the editor.
        QCOMPARE(f.editor().text(), QStringLiteral("still here\n"));
        QVERIFY(f.window->actions().solutionsSolve->isEnabled());
    }
};

QTEST_MAIN(TestKilledPrograms)
#include "tst_killedprograms.moc"
