// Batch solves on a real single-node Slurm cluster that the test starts itself (private slurm.conf, munge,
// ports and state, all in a temporary folder) and stops again: submission, states, scancel, results.
#include "BatchFixture.h"
#include "batch/ShellQuote.h"
#include "batch/SlurmQueue.h"
#include "support/SlurmNode.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {
constexpr int patience = SlurmNode::patience;

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    return SlurmNode::runTool(program, arguments);
}
} // namespace

class TestSlurmQueue : public QObject
{
    Q_OBJECT

    SlurmNode m_node;

    static QByteArray showJob(const QString& id)
    {
        return runTool(QStringLiteral("scontrol"), {QStringLiteral("show"), QStringLiteral("job"), id});
    }

    // A folder shared with the node, and the options of a test's batch.
    static SlurmOptions optionsIn(BatchFixture& f)
    {
        SlurmOptions options;
        options.workFolder = f.dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(options.workFolder);
        return options;
    }

    static QStringList leftIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    void node(const QString& command)
    {
        const QByteArray answer = m_node.command(command);
        if (command == QLatin1String("startctld"))
            QVERIFY2(answer.isEmpty(), answer.constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = SlurmNode::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_node.command(QStringLiteral("start"));
        QVERIFY2(m_node.started(), "the private Slurm node did not start; see its logs");
    }

    // Nothing of the cluster is left running.
    void cleanupTestCase() { QVERIFY2(m_node.stop(), "a daemon of the private Slurm node is still running"); }

    void runsStopsAndCollectsJobs()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        qputenv("FAKE_ENGINE_FAIL_ON", "diverges");
        QStringList files = f.makeProblems(2);
        const QString failing = QDir(f.problems).filePath(QStringLiteral("it's diverging $(x).cab"));
        writeBytes(failing, "this one diverges\r\n");
        files << failing << f.makeProblems(3).last();
        f.jobs.setJobs(makeJobs(files, QString()));

        const QString work = f.dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(work);
        SlurmOptions options;
        options.partition = QStringLiteral("batch");
        options.timeLimit = QStringLiteral("10");
        options.extra = QStringLiteral("--comment='two words' --nice=0");
        options.workFolder = work;
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        queue.setPollInterval(100);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        SolveChoices choices;
        choices.cpp = true;
        queue.run(f.plan(choices));

        // The states move: every job is submitted, and jobs run (each engine waits for the go-ahead).
        QTRY_VERIFY_WITH_TIMEOUT(f.jobs.count(JobState::Running) >= 1, patience);
        QTRY_VERIFY_WITH_TIMEOUT(!f.jobs.at(3).slurmId.isEmpty(), patience);
        const QByteArray shown = showJob(f.jobs.at(0).slurmId);
        QVERIFY2(shown.contains("Comment=two words") && shown.contains("Partition=batch") &&
                     shown.contains("TimeLimit=00:10:00"),
                 shown.constData());

        queue.stop(3);
        QTRY_COMPARE_WITH_TIMEOUT(f.jobs.at(3).state, JobState::Stopped, patience);
        writeBytes(f.goAhead, "go");
        QVERIFY(finished.wait(patience) || finished.count() == 1);

        QCOMPARE(f.jobs.at(0).state, JobState::Done);
        QCOMPARE(f.jobs.at(1).state, JobState::Done);
        QCOMPARE(f.jobs.at(2).state, JobState::Failed);
        QCOMPARE(f.jobs.at(3).state, JobState::Stopped);
        for (int row : {0, 1}) {
            QCOMPARE(fileBytes(f.jobs.at(row).result), QByteArray("cable results (stand-in)\r\n"));
            QVERIFY(fileBytes(f.jobs.at(row).log).contains("engine: done"));
            QCOMPARE(f.jobs.at(row).lastLine, QStringLiteral("engine: done"));
        }
        QVERIFY(!QFileInfo::exists(f.jobs.at(2).result));
        QVERIFY(fileBytes(f.jobs.at(2).log).contains("engine: done"));
        // Slurm's view beside Kelvane's: ids in the table and the logs, the state Slurm names, and a job
        // without a result ended with a stated non-zero exit status.
        for (int row : {0, 1, 2}) {
            const BatchJob& job = f.jobs.at(row);
            QVERIFY2(fileBytes(job.log).contains("Slurm job " + job.slurmId.toLatin1() + '\n'),
                     fileBytes(job.log).constData());
            QVERIFY2(fileBytes(job.log).contains("sbatch --parsable "), fileBytes(job.log).constData());
        }
        QCOMPARE(f.jobs.at(0).slurmState, QStringLiteral("COMPLETED"));
        QVERIFY2(f.jobs.at(2).slurmState.startsWith(QStringLiteral("FAILED")),
                 qPrintable(f.jobs.at(2).slurmState));
        QVERIFY2(f.jobs.at(3).slurmState.startsWith(QStringLiteral("CANCELLED")),
                 qPrintable(f.jobs.at(3).slurmState));
        QVERIFY(
            showJob(f.jobs.at(2).slurmId).contains("ExitCode=" + QByteArray::number(noResultStatus) + ":0"));
        QVERIFY(showJob(f.jobs.at(0).slurmId).contains("ExitCode=0:0"));
        QVERIFY(!QFileInfo::exists(f.jobs.at(3).result));
        // The engine ran with the solve's command line, its files in the shared folder.
        const QStringList engine = f.fakes.lastArguments(QStringLiteral("engine"));
        QCOMPARE(engine.mid(0, 3), QStringList({QStringLiteral("-unlink"), QStringLiteral("-nocpp"),
                                                QStringLiteral("-static")}));
        QCOMPARE(engine.last(), work);
        QVERIFY(engine.at(4).startsWith(work + QStringLiteral("/kvtf")));
        // Scripts and temporary files are gone.
        const QStringList left = QDir(work).entryList(QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }

    void submissionFailure()
    {
        BatchFixture f;
        f.jobs.setJobs(makeJobs(f.makeProblems(1), QString()));
        SlurmOptions options;
        options.partition = QStringLiteral("no-such-partition");
        options.workFolder = f.tmp;
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(f.jobs.at(0).state, JobState::Failed);
        QVERIFY2(f.jobs.at(0).lastLine.startsWith(QStringLiteral("sbatch: ")),
                 qPrintable(f.jobs.at(0).lastLine));
        QCOMPARE(f.tmpFiles(), QStringList());
    }

    // Slurm takes a backslash in an output path as "no patterns" and the node drops it: such a working
    // folder is refused before anything is written or submitted.
    void backslashFolderRefused()
    {
        BatchFixture f;
        f.jobs.setJobs(makeJobs(f.makeProblems(2), QString()));
        SlurmOptions options;
        options.workFolder = f.dir.filePath(QStringLiteral("sha\\red"));
        QVERIFY(QDir().mkpath(options.workFolder));
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QVERIFY(!finished.isEmpty() || finished.wait(patience));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(f.jobs.at(row).state, JobState::Failed);
            QCOMPARE(f.jobs.at(row).lastLine,
                     QStringLiteral("the Slurm working folder must not have a backslash in its name: ") +
                         options.workFolder);
            QVERIFY(f.jobs.at(row).slurmId.isEmpty());
        }
        QCOMPARE(leftIn(options.workFolder), QStringList());
    }

    // The controller goes away mid-batch: its commands fail, no job changes state and no file goes; the
    // queue keeps asking, and once the controller is back every result is collected.
    void controllerRestartLosesNothing()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        f.jobs.setJobs(makeJobs(f.makeProblems(3), QString()));
        const SlurmOptions options = optionsIn(f);
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        queue.setPollInterval(100);
        queue.setCommandTimeout(5000);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QTRY_COMPARE_WITH_TIMEOUT(f.engineStarts(), 3, patience);
        QTRY_COMPARE_WITH_TIMEOUT(f.jobs.count(JobState::Running), 3, patience);

        node(QStringLiteral("stopctld"));
        QTRY_VERIFY_WITH_TIMEOUT(!queue.silence().isEmpty(), patience);
        QVERIFY2(QRegularExpression(QStringLiteral("^Slurm is not answering since \\d\\d:\\d\\d$"))
                     .match(queue.silence())
                     .hasMatch(),
                 qPrintable(queue.silence()));
        // The engines end while nobody can tell Slurm: still nothing changes here.
        writeBytes(f.goAhead, "go");
        QTRY_COMPARE_WITH_TIMEOUT(int(fileBytes(f.runsLog).count("end\n")), 3, patience);
        const QStringList whileDown = leftIn(options.workFolder);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(f.jobs.at(row).state, JobState::Running);
        QVERIFY(!whileDown.isEmpty());

        node(QStringLiteral("startctld"));
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(queue.silence(), QString());
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(f.jobs.at(row).state, JobState::Done);
            QCOMPARE(fileBytes(f.jobs.at(row).result), QByteArray("cable results (stand-in)\r\n"));
        }
        QCOMPARE(leftIn(options.workFolder), QStringList());
    }

    // A job that outruns its time limit ends as Slurm ends it, with Slurm's own words in its log.
    void timeLimitEndsInTimeout()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit()); // never written
        f.jobs.setJobs(makeJobs(f.makeProblems(1), QString()));
        SlurmOptions options = optionsIn(f);
        options.timeLimit = QStringLiteral("1");
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        queue.setPollInterval(200);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        // Slurm looks at time limits twice a minute or so: a minute's limit ends within three.
        QVERIFY(finished.wait(3 * patience / 2) || finished.count() == 1);
        const BatchJob& job = f.jobs.at(0);
        QCOMPARE(job.state, JobState::Failed);
        QVERIFY2(job.slurmState.startsWith(QStringLiteral("TIMEOUT")), qPrintable(job.slurmState));
        QVERIFY2(fileBytes(job.log).contains("DUE TO TIME LIMIT"), fileBytes(job.log).constData());
        QVERIFY2(job.lastLine.contains(QStringLiteral("DUE TO TIME LIMIT")), qPrintable(job.lastLine));
        QCOMPARE(leftIn(options.workFolder), QStringList());
    }

    // A site's sbatch wrapper talks on both its outputs: the id still comes from the answer, the talk goes
    // to the job's log, and the job is followed to its end.
    void sbatchWrapperThatTalks()
    {
        BatchFixture f;
        const QString sbatch = QStandardPaths::findExecutable(QStringLiteral("sbatch"));
        const QString wrappers = f.dir.filePath(QStringLiteral("site-bin"));
        QDir().mkpath(wrappers);
        const QString wrapper = QDir(wrappers).filePath(QStringLiteral("sbatch"));
        writeBytes(wrapper, "#!/bin/sh\n"
                            "echo 'sbatch: submit filter: jobs are charged to moorings' >&2\n"
                            "echo 'submit filter says hello'\n"
                            "exec " +
                                shellQuote(sbatch) + " \"$@\"\n");
        QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(wrappers) + ':' + path);
        const auto restore = qScopeGuard([path] { qputenv("PATH", path); });

        f.jobs.setJobs(makeJobs(f.makeProblems(1), QString()));
        const SlurmOptions options = optionsIn(f);
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        queue.setPollInterval(100);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        const BatchJob& job = f.jobs.at(0);
        QCOMPARE(job.state, JobState::Done);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+_0$")).match(job.slurmId).hasMatch(),
                 qPrintable(job.slurmId));
        QVERIFY(showJob(job.slurmId).contains("JobName=case1"));
        QVERIFY(fileBytes(job.log).contains("sbatch: submit filter: jobs are charged to moorings\n"));
        QCOMPARE(leftIn(options.workFolder), QStringList());
    }

    // Fifty files are one job array, one task a file; one task stopped is that task alone, and Stop All
    // ends the rest of the array.
    void fiftyFilesOneArray()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        f.jobs.setJobs(makeJobs(f.makeProblems(50), QString()));
        const SlurmOptions options = optionsIn(f);
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        queue.setPollInterval(200);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QTRY_VERIFY_WITH_TIMEOUT(!f.jobs.at(49).slurmId.isEmpty(), patience);
        const QString array = f.jobs.at(0).slurmId.section(QLatin1Char('_'), 0, 0);
        for (int row = 0; row < 50; ++row)
            QCOMPARE(f.jobs.at(row).slurmId, array + QLatin1Char('_') + QString::number(row));

        queue.stop(7);
        QTRY_COMPARE_WITH_TIMEOUT(f.jobs.at(7).state, JobState::Stopped, patience);
        QVERIFY2(f.jobs.at(7).slurmState.startsWith(QStringLiteral("CANCELLED")),
                 qPrintable(f.jobs.at(7).slurmState));
        writeBytes(f.goAhead, "go");
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(f.jobs.count(JobState::Done), 49);
        QCOMPARE(f.jobs.at(7).state, JobState::Stopped);
        QVERIFY(!QFileInfo::exists(f.jobs.at(7).result));
        QCOMPARE(leftIn(options.workFolder), QStringList());
    }

    void stopAllCancelsTheArray()
    {
        BatchFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit()); // never written
        f.jobs.setJobs(makeJobs(f.makeProblems(4), QString()));
        const SlurmOptions options = optionsIn(f);
        SlurmQueue queue(f.jobs, f.names);
        queue.setOptions(options);
        queue.setPollInterval(200);
        QSignalSpy finished(&queue, &BatchBackend::finished);
        queue.run(f.plan());
        QTRY_COMPARE_WITH_TIMEOUT(f.jobs.count(JobState::Running), 4, patience);
        queue.stopAll();
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        QCOMPARE(f.jobs.count(JobState::Stopped), 4);
        QCOMPARE(leftIn(options.workFolder), QStringList());
    }
};

QTEST_MAIN(TestSlurmQueue)
#include "tst_slurmqueue.moc"
