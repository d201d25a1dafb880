// Batch solves on this computer with the stand-in engine: how many run at once, what each job runs, and
// how jobs end (done, failed, stopped, skipped).
#include "BatchFixture.h"
#include "batch/LocalQueue.h"
#include "support/RunWaits.h"

#include <QSignalSpy>
#include <QtTest>

// Each test builds a BatchFixture and fills its job list with makeJobs. It then hands that list
// and the fixture's series of temporary names to a LocalQueue, runs a plan, and waits for the
// queue's finished signal. Environment variables such as FAKE_ENGINE_UNTIL steer the engine the
// fixture supplies. The fixture counts engine starts, the most engines alive at once and leftover
// temporary files, and most tests end by requiring that no temporary files remain. These metatype
// declarations let the enums serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(kelvane::ExistingResults)
Q_DECLARE_METATYPE(kelvane::JobState)
Q_DECLARE_METATYPE(kelvane::SolveMode)

using namespace kelvane;
using namespace kelvane::test;

// Each private slot is one test; a slot with a _data partner runs once per row added there.
class TestLocalQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows pair a job limit with a job count: fewer slots than jobs, several slots with a queue
    // behind them, and more slots than jobs.
    void respectsMaxJobs_data()
    {
        QTest::addColumn<int>("maxJobs");
        QTest::addColumn<int>("jobCount");
        QTest::newRow("one at a time") << 1 << 3;
        QTest::newRow("three at once") << 3 << 7;
        QTest::newRow("more room than jobs") << 8 << 2;
    }

    void respectsMaxJobs()
    {
        QFETCH(int, maxJobs);
        QFETCH(int, jobCount);
        BatchFixture f;
        // The engine holds until the go-ahead file is written, so the queue stays frozen at full
        // capacity while the counts are taken.
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        f.jobs.setJobs(makeJobs(f.makeProblems(jobCount), QString()));
        LocalQueue queue(f.jobs, f.names);
        queue.setMaxJobs(maxJobs);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());

        // Every engine waits for the go-ahead: the capacity fill, and no job starts beyond them.
        const int capacity = std::min(maxJobs, jobCount);
        // Worked case for the row "three at once": min(3, 7) = 3 engines start, and 7 - 3 = 4 jobs
        // stay Waiting until the go-ahead.
        QTRY_COMPARE_WITH_TIMEOUT(f.engineStarts(), capacity, patience);
        // Running and Preprocessing are counted together, so the check holds whichever of the two
        // states a started job reports.
        QCOMPARE(f.jobs.count(JobState::Running) + f.jobs.count(JobState::Preprocessing), capacity);
        QCOMPARE(f.jobs.count(JobState::Waiting), jobCount - capacity);

        // Writing the file releases every waiting engine, and each freed slot should take the next
        // Waiting job.
        writeBytes(f.goAhead, "go");
        // The count check covers a finished signal sent before wait() began, when wait() would
        // time out even though the batch ended.
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(f.jobs.count(JobState::Done), jobCount);
        // The peak never passed capacity, so the limit held for the whole run and not only at the
        // first fill.
        QCOMPARE(f.mostAtOnce(), capacity);
        for (const BatchJob& job : f.jobs.jobs()) {
            QCOMPARE(fileBytes(job.result), QByteArray("cable results (stand-in)\r\n"));
            QVERIFY(fileBytes(job.log).contains("engine: done"));
        }
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    // Each job runs the command lines of a solve, with names from the one series of temporary names.
    void runsTheSolveCommandLines()
    {
        BatchFixture f;
        // The second argument to makeJobs is the result folder, so the result and log land in
        // f.dir, as the later checks expect.
        f.jobs.setJobs(makeJobs(f.makeProblems(1), f.dir.path()));
        LocalQueue queue(f.jobs, f.names);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        SolveChoices choices;
        choices.cpp = true;
        choices.autoSolve = true;
        queue.run(f.plan(choices));
        QVERIFY(finished.wait(patience) || finished.count() == 1);

        // The exact kvtf names pin the order in which names are drawn from f.names. The first job
        // takes 101, 102 and 103 in turn, and any change to that order breaks these comparisons.
        const QString tmp = f.tmp + QLatin1Char('/');
        QCOMPARE(f.fakes.lastArguments(QStringLiteral("cpp")),
                 QStringList({QStringLiteral("-nostdinc"), QStringLiteral("-I") + f.dir.path(),
                              tmp + QStringLiteral("kvtf101.tm0"), tmp + QStringLiteral("kvtf102.tm0")}));
        QCOMPARE(f.fakes.lastArguments(QStringLiteral("engine")),
                 QStringList({QStringLiteral("-unlink"), QStringLiteral("-nocpp"), QStringLiteral("-static"),
                              QStringLiteral("-auto"), QStringLiteral("-in"),
                              tmp + QStringLiteral("kvtf101.tm0"), QStringLiteral("-out"),
                              tmp + QStringLiteral("kvtf103.tm0"), QStringLiteral("-tmpdir"), f.tmp}));
        const BatchJob& job = f.jobs.at(0);
        QCOMPARE(job.state, JobState::Done);
        QCOMPARE(job.result, f.dir.filePath(QStringLiteral("case1.crs")));
        QCOMPARE(job.log, f.dir.filePath(QStringLiteral("case1.log")));
        // The log opens with the cpp command line, and the include directory is written in double
        // quotes.
        QVERIFY(fileBytes(job.log).startsWith(FakePrograms::path(QStringLiteral("cpp")).toLocal8Bit() +
                                              " -nostdinc -I\""));
        QCOMPARE(job.lastLine, QStringLiteral("engine: done"));
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    void failedJobs()
    {
        BatchFixture f;
        // Only the problem whose text contains "diverges" makes the engine fail.
        qputenv("FAKE_ENGINE_FAIL_ON", "diverges");
        QStringList files = f.makeProblems(2);
        const QString failing = QDir(f.problems).filePath(QStringLiteral("diverging.cab"));
        writeBytes(failing, "this one diverges\r\n");
        const QString empty = QDir(f.problems).filePath(QStringLiteral("empty.cab"));
        writeBytes(empty, "");
        const QString missing = QDir(f.problems).filePath(QStringLiteral("missing.cab"));
        // Jobs 0 and 1 are ordinary, job 2 diverges, job 3 is an empty file and job 4 names a file
        // that is never created.
        files << failing << empty << missing;
        f.jobs.setJobs(makeJobs(files, QString()));
        LocalQueue queue(f.jobs, f.names);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QVERIFY(finished.wait(patience) || finished.count() == 1);

        QCOMPARE(f.jobs.at(0).state, JobState::Done);
        QCOMPARE(f.jobs.at(1).state, JobState::Done);
        QCOMPARE(f.jobs.at(2).state, JobState::Failed);
        // The engine for job 2 ran to its end, since its log holds "engine: done", but it left no
        // result file. The queue reports that as a failure of its own.
        QCOMPARE(f.jobs.at(2).lastLine, QStringLiteral("the engine wrote no result"));
        QVERIFY(!QFileInfo::exists(f.jobs.at(2).result));
        QVERIFY(fileBytes(f.jobs.at(2).log).contains("engine: done"));
        QCOMPARE(f.jobs.at(3).state, JobState::Failed);
        QVERIFY(f.jobs.at(3).lastLine.startsWith(QStringLiteral("the problem file is empty")));
        QCOMPARE(f.jobs.at(4).state, JobState::Failed);
        QVERIFY(f.jobs.at(4).lastLine.startsWith(QStringLiteral("could not open ") + missing));
        // Three starts come from the two good jobs plus the diverging one. The empty and missing
        // files fail before any engine is launched.
        QCOMPARE(f.engineStarts(), 3);
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    void stoppedJobs()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        f.jobs.setJobs(makeJobs(f.makeProblems(3), QString()));
        LocalQueue queue(f.jobs, f.names);
        queue.setMaxJobs(1);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        // With one slot, only job 0 is running, and jobs 1 and 2 wait.
        QTRY_COMPARE_WITH_TIMEOUT(f.engineStarts(), 1, patience);

        queue.stop(2); // waiting: stopped at once
        QCOMPARE(f.jobs.at(2).state, JobState::Stopped);
        // A running job is not marked Stopped until its engine process has ended, so the state is
        // polled.
        queue.stop(0); // running: stopped once the engine has ended
        QTRY_COMPARE_WITH_TIMEOUT(f.jobs.at(0).state, JobState::Stopped, patience);
        // Stopping job 0 freed the slot, so job 1, the only job still waiting, starts next.
        QTRY_COMPARE_WITH_TIMEOUT(f.engineStarts(), 2, patience);
        QCOMPARE(f.jobs.at(1).state, JobState::Running);
        queue.stopAll();
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        // All three jobs ended Stopped, one each by stop on a waiting job, stop on a running job
        // and stopAll, and none left a result file.
        QCOMPARE(f.jobs.count(JobState::Stopped), 3);
        for (const BatchJob& job : f.jobs.jobs())
            QVERIFY(!QFileInfo::exists(job.result));
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    // An engine that is a wrapper script: what it started ends with it, however the job is ended.
    void endingAJobEndsTheEnginesChildren_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Stop") << "stop";
        QTest::newRow("Stop All") << "stopAll";
        QTest::newRow("the program ends") << "abandon";
    }
    void endingAJobEndsTheEnginesChildren()
    {
        QFETCH(QString, end);
        BatchFixture f;
        const QString wrapper = f.dir.filePath(QStringLiteral("engine wrapper"));
        const QString childFile = f.dir.filePath(QStringLiteral("child"));
        // The script starts a long sleep in the background and records its process id. It then
        // waits on it, so the engine stays alive while the child does. The id is written to a .new
        // file and renamed, so the test never reads a half-written id.
        QVERIFY(writeBytes(wrapper, "#!/bin/sh\nsleep 600 &\necho $! > '" + childFile.toLocal8Bit() +
                                        ".new'\nmv '" + childFile.toLocal8Bit() + ".new' '" +
                                        childFile.toLocal8Bit() + "'\nwait\n"));
        QVERIFY(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        f.settings.write(Settings::files, Settings::engine, wrapper);
        f.jobs.setJobs(makeJobs(f.makeProblems(1), QString()));
        LocalQueue queue(f.jobs, f.names);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        // The child file appears only after the renamed write, so its contents are complete here.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(childFile), patience);
        const QByteArray child = fileBytes(childFile).trimmed();
        QVERIFY(processAlive(child));

        if (end == QLatin1String("stop")) {
            queue.stop(0);
        } else if (end == QLatin1String("stopAll")) {
            queue.stopAll();
        } else {
            // abandon sends no finished signal that the test waits for. Only the child's death is
            // checked before returning.
            queue.abandon();
            QTRY_VERIFY_WITH_TIMEOUT(!processAlive(child), patience);
            return;
        }
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(f.jobs.at(0).state, JobState::Stopped);
        // The engine's child must die too, not just the engine process the queue started.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(child), patience);
    }

    void existingResults_data()
    {
        QTest::addColumn<ExistingResults>("choice");
        QTest::addColumn<JobState>("state");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("replace") << ExistingResults::Replace << JobState::Done
                                 << QByteArray("cable results (stand-in)\r\n");
        // With Skip, the job that already has a result is not run, and its earlier file is left as
        // it was.
        QTest::newRow("skip") << ExistingResults::Skip << JobState::Skipped << QByteArray("earlier result");
    }

    void existingResults()
    {
        QFETCH(ExistingResults, choice);
        QFETCH(JobState, state);
        QFETCH(QByteArray, result);
        BatchFixture f;
        QList<BatchJob> jobs = makeJobs(f.makeProblems(2), QString());
        // Only job 1 gets an earlier result, which jobsWithResults confirms before the choice is
        // applied.
        writeBytes(jobs[1].result, "earlier result");
        QCOMPARE(jobsWithResults(jobs), QList<int>{1});
        applyExistingResults(jobs, choice);
        f.jobs.setJobs(jobs);
        LocalQueue queue(f.jobs, f.names);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        // Job 0 has no earlier result, so it runs and ends Done under either choice.
        QCOMPARE(f.jobs.at(0).state, JobState::Done);
        QCOMPARE(f.jobs.at(1).state, state);
        QCOMPARE(fileBytes(f.jobs.at(1).result), result);
    }

    void manyJobsAllFinish()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_LINES", "0");
        // Two hundred jobs run under the default job limit, with FAKE_ENGINE_LINES set to 0.
        f.jobs.setJobs(makeJobs(f.makeProblems(200), QString()));
        LocalQueue queue(f.jobs, f.names);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(f.jobs.count(JobState::Done), 200);
        // Exactly 200 starts show that each job ran once and none was started twice or lost.
        QCOMPARE(f.engineStarts(), 200);
        QVERIFY(f.mostAtOnce() <= LocalQueue::defaultMaxJobs());
        for (const BatchJob& job : f.jobs.jobs())
            QVERIFY2(QFileInfo(job.result).isFile(), qPrintable(job.result));
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    void checksBeforeStarting_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<SolveMode>("mode");
        QTest::addColumn<QString>("resultFolder");
        QTest::addColumn<QString>("message");
        const QString fake = FakePrograms::path(QStringLiteral("engine"));
        QTest::newRow("invalid options") << fake << SolveMode::Dynamic << QString()
                                         << QStringLiteral("no dynamic output options were selected");
        QTest::newRow("no engine") << QStringLiteral("/nonexistent/cable") << SolveMode::Static << QString()
                                   << QStringLiteral("could not find cable egine");
        // Both problem files are named case1.cab in different folders. With one shared result
        // folder, both map to the same result file. The rows with no result folder put each result
        // next to its own problem, so they fail only for the reason in their message.
        QTest::newRow("two jobs, one result")
            << fake << SolveMode::Static << QStringLiteral("results") << QStringLiteral("would both write");
    }

    void checksBeforeStarting()
    {
        QFETCH(QString, engine);
        QFETCH(SolveMode, mode);
        QFETCH(QString, resultFolder);
        QFETCH(QString, message);
        BatchFixture f;
        f.settings.write(Settings::files, Settings::engine, engine);
        QStringList files = f.makeProblems(1);
        const QString other = f.dir.filePath(QStringLiteral("case1.cab"));
        writeBytes(other, "another case 1\r\n");
        files << other;
        const QString folder = resultFolder.isEmpty() ? QString() : f.dir.filePath(resultFolder);
        SolveChoices choices;
        choices.mode = mode;
        BatchPlan plan;
        // planBatch returns its complaints as text, and the test needs only that the row's message
        // appears somewhere in it.
        QVERIFY(planBatch(choices, f.settings, makeJobs(files, folder), plan).contains(message));
    }
};

// Builds the application object that the queue's processes and signals need, then runs every test
// slot.
QTEST_MAIN(TestLocalQueue)
#include "tst_localqueue.moc"
