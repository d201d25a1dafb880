// The background runner: how a run ends (finished or failed to start, never both, always after start()
// has returned), Stop and its kill, output, and the run cleaning up after itself.
#include "run/ProgramRun.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/TestFiles.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kelvane;
using namespace kelvane::test;

// Each test builds a ProgramRun on the heap and lets it end by itself. Several tests hold it in a
// QPointer, which turns null once the run has deleted itself, and wait for that as the sign the
// run is over.
class TestProgramRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test: it makes a fresh folder with fakes in it and clears the hang
    // switches. Other tests set those switches, and a leftover FAKE_HANG would keep a later test's
    // fake from ever ending.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_fakes = std::make_unique<FakePrograms>(m_dir->path());
        qunsetenv("FAKE_HANG");
        qunsetenv("FAKE_IGNORE_TERM");
    }

    // The last three rows cannot start: an absolute path to nothing, a bare name found nowhere,
    // and notes.txt, which the test creates empty and without execute permission. "<dir>" becomes
    // the test folder.
    void endsOnceAndCleansUp_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("starts");
        QTest::newRow("a program that runs") << FakePrograms::path(QStringLiteral("quillon")) << true;
        QTest::newRow("no such program") << QStringLiteral("/no/such/program") << false;
        QTest::newRow("a bare name found nowhere") << QStringLiteral("kelvane-no-such-program") << false;
        QTest::newRow("a file that cannot be run") << QStringLiteral("<dir>/notes.txt") << false;
    }
    void endsOnceAndCleansUp()
    {
        QFETCH(QString, program);
        QFETCH(bool, starts);
        QDir::setCurrent(m_dir->path());
        QFile notes(QStringLiteral("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();

        CommandLine command(program.replace(QLatin1String("<dir>"), m_dir->path()));
        command.addFragment(QStringLiteral(" -out ")).addFile(m_dir->filePath(QStringLiteral("out.mat")));
        // The run gets no parent and no delete: the wait below succeeds only if the run deletes
        // itself, whether it finished or failed to start.
        QPointer<ProgramRun> run = new ProgramRun(command);
        QSignalSpy finished(run.data(), &ProgramRun::finished);
        QSignalSpy failed(run.data(), &ProgramRun::failedToStart);
        run->start();
        // Nothing is reported from inside start(): the caller connects and goes on first.
        QCOMPARE(finished.count() + failed.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!run, patience);
        // Exactly one of the two signals comes, chosen by the row: a started program gives
        // finished once, any other gives failedToStart once.
        QCOMPARE(finished.count(), starts ? 1 : 0);
        QCOMPARE(failed.count(), starts ? 0 : 1);
        if (!starts)
            QVERIFY(!failed.first().first().value<Failure>().description.isEmpty());
        // Only a program that ran writes the -out file, so out.mat shows that nothing ran in the
        // failing rows.
        QCOMPARE(QFileInfo::exists(m_dir->filePath(QStringLiteral("out.mat"))), starts);
    }

    // A program that writes private text into a shared folder creates its files for its user alone; any
    // other keeps the usual mode of a new file.
    void privateFiles_data()
    {
        QTest::addColumn<bool>("privateFiles");
        QTest::addColumn<int>("mode");
        QTest::newRow("private") << true << 0600;
        QTest::newRow("usual") << false << 0644;
    }
    void privateFiles()
    {
        QFETCH(bool, privateFiles);
        QFETCH(int, mode);
        // With a mask of 022, a new file gets 0666 & ~022 = 0644, the usual row's mode, whatever
        // mask the test started with. The private row expects 0600. The old mask is put back once
        // start() has returned.
        const mode_t previousMask = ::umask(022);
        CommandLine command(FakePrograms::path(QStringLiteral("quillon")));
        command.addFragment(QStringLiteral(" -out ")).addFile(m_dir->filePath(QStringLiteral("out.mat")));
        QPointer<ProgramRun> run = new ProgramRun(command);
        if (privateFiles)
            run->setPrivateFiles();
        run->start();
        ::umask(previousMask);
        QTRY_VERIFY_WITH_TIMEOUT(!run, patience);
        QCOMPARE(fileMode(m_dir->filePath(QStringLiteral("out.mat"))), mode);
    }

    void stopEndsAHangingProgram_data()
    {
        QTest::addColumn<bool>("ignoresTerminate");
        QTest::newRow("ends when asked") << false;
        QTest::newRow("killed after the grace time") << true;
    }
    void stopEndsAHangingProgram()
    {
        QFETCH(bool, ignoresTerminate);
        // FAKE_HANG names the fake that keeps running. With FAKE_IGNORE_TERM the fake also ignores
        // the terminate request, so only the kill after the grace time ends it.
        qputenv("FAKE_HANG", "tessary");
        if (ignoresTerminate)
            qputenv("FAKE_IGNORE_TERM", "1");
        CommandLine command(FakePrograms::path(QStringLiteral("tessary")));
        command.addFragment(QStringLiteral(" -static "))
            .addFile(m_dir->filePath(QStringLiteral("table.txt")));
        QPointer<ProgramRun> run = new ProgramRun(command);
        QSignalSpy finished(run.data(), &ProgramRun::finished);
        run->start();
        // Stop is sent only once the fake has been run, so the test stops a live program, not one
        // still being started.
        QTRY_COMPARE_WITH_TIMEOUT(m_fakes->runCount(QStringLiteral("tessary")), 1, patience);
        QVERIFY(run->isRunning());
        QCOMPARE(run->displayName(), QStringLiteral("fake_tessary"));
        run->stop();
        QVERIFY(run->stopRequested());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("table.txt"))));
    }

    void capturesOutput()
    {
        CommandLine command(FakePrograms::path(QStringLiteral("engine")));
        command.addFragment(QStringLiteral(" -in x"));
        qputenv("FAKE_ENGINE_SECONDS", "0");
        // Capture passes standard error through output too: "engine: done" arrives there, while
        // with Separate it arrives through errorOutput.
        auto* run = new ProgramRun(command, nullptr, ProgramRun::Output::Capture);
        QString text;
        connect(run, &ProgramRun::output, this, [&text](const QString& piece) { text += piece; });
        QSignalSpy finished(run, &ProgramRun::finished);
        run->start();
        QVERIFY(finished.wait(patience));
        QVERIFY2(text.contains(QStringLiteral("step 5 of 5")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("engine: done")));
    }

    // Kept apart, standard output and error each arrive through their own signal.
    void separatesOutputFromErrors()
    {
        CommandLine command(FakePrograms::path(QStringLiteral("engine")));
        command.addFragment(QStringLiteral(" -in x"));
        qputenv("FAKE_ENGINE_SECONDS", "0");
        auto* run = new ProgramRun(command, nullptr, ProgramRun::Output::Separate);
        QString output;
        QString errors;
        connect(run, &ProgramRun::output, this, [&output](const QString& piece) { output += piece; });
        connect(run, &ProgramRun::errorOutput, this, [&errors](const QString& piece) { errors += piece; });
        QSignalSpy finished(run, &ProgramRun::finished);
        run->start();
        QVERIFY(finished.wait(patience));
        QVERIFY2(output.contains(QStringLiteral("step 5 of 5")) &&
                     !output.contains(QStringLiteral("engine: done")),
                 qPrintable(output));
        // errors holds exactly one line, so nothing of standard output came through errorOutput.
        QCOMPARE(errors, QStringLiteral("engine: done\n"));
    }

    void aRunThatGoesWithItsOwnerTakesItsProgram()
    {
        qputenv("FAKE_HANG", "cpp");
        auto owner = std::make_unique<QObject>();
        // The run is a child of owner, so destroying owner destroys the run while its program
        // hangs.
        auto* run = new ProgramRun(CommandLine(FakePrograms::path(QStringLiteral("cpp"))), owner.get());
        qint64 pid = 0;
        // The process id is read from the QProcess the run holds as its child, once the run
        // reports started; zero means not yet.
        connect(run, &ProgramRun::started, this,
                [&pid, run] { pid = run->findChild<QProcess*>()->processId(); });
        run->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_fakes->runCount(QStringLiteral("cpp")), 1, patience);
        QTRY_VERIFY_WITH_TIMEOUT(pid != 0, patience);
        // Destroying the owner deletes the run at once. Its program must be ended and reaped
        // before reset() returns, since the /proc check follows with no wait.
        owner.reset();
        // The process is reaped: no process of that number remains.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    }

    // A program that is a wrapper script: what it started goes with it, however the run ends.
    void theProgramsChildrenEndWithTheRun_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stop") << "stop";
        QTest::newRow("kill (the program is ending)") << "kill";
        QTest::newRow("the owner goes") << "owner";
    }
    void theProgramsChildrenEndWithTheRun()
    {
        QFETCH(QString, end);
        const QString script = m_dir->filePath(QStringLiteral("wrapper"));
        const QString childFile = m_dir->filePath(QStringLiteral("child"));
        // The wrapper starts a background sleep, writes its pid to "$1.new" and renames that to
        // "$1". The child file therefore appears only with the pid already in it, and the test
        // reads it as soon as it exists.
        QVERIFY(
            writeBytes(script, "#!/bin/sh\nsleep 600 &\necho $! > \"$1.new\"\nmv \"$1.new\" \"$1\"\nwait\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        auto owner = std::make_unique<QObject>();
        CommandLine command(script);
        command.addArgument(childFile);
        QPointer<ProgramRun> run = new ProgramRun(command, owner.get());
        run->start();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(childFile), patience);
        const QByteArray child = fileBytes(childFile).trimmed();
        QVERIFY(processAlive(child));
        if (end == QLatin1String("stop"))
            run->stop();
        else if (end == QLatin1String("kill"))
            run->kill();
        else
            owner.reset();
        QVERIFY(waitUntilOver(run));
        // The sleep is not the run's own process, so this shows the run ends what its program
        // started, not only the wrapper.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(child), patience);
    }

private:
    // Both are recreated by init for each test. m_fakes is declared after m_dir, so it is
    // destroyed before the folder it lives in.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePrograms> m_fakes;
};

QTEST_GUILESS_MAIN(TestProgramRun)
#include "tst_programrun.moc"
