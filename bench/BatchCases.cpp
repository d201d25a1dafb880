/*
 * Measures batch runs in two parts: 200 local jobs started through BatchRun, timed for wall and
 * processor time, then 1,000 files submitted through SlurmQueue to shell scripts named sbatch and
 * squeue placed first on the PATH. Both parts set FAKE_ENGINE_SECONDS and FAKE_ENGINE_LINES for
 * the engine and unset them when done, and the Slurm part also puts PATH back. Each part repeats
 * one to three times, removing the .crs outputs of the previous run first. The results come back
 * in order: wall time, processor time, Slurm submission time, processor time per Slurm job.
 */
#include "Cases.h"

#include "batch/BatchPlan.h"
#include "batch/BatchRun.h"
#include "batch/LocalQueue.h"
#include "batch/ShellQuote.h"
#include "batch/SlurmQueue.h"
#include "core/SafeFile.h"
#include "run/TempNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace kelvane::bench {

namespace {

// With the defaults the local batch needs 200 × 0.2 s = 40 s of engine work, which batchCases
// divides by the number of jobs allowed at once to get its ideal.
constexpr int jobCount = 200;
constexpr double engineSeconds = 0.2;
constexpr int slurmTaskCount = 1000;
constexpr double slurmEngineSeconds = 0.05;

// Leaves only the owner's read, write and execute bits, which the scripts need to be found and run
// through the PATH.
void writeScript(const QString& name, const QByteArray& text)
{
    writeFileSafely(name, text);
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in cluster on the PATH, all its state in the folder state: sbatch counts its calls, prints a new
// array id and runs the array's tasks in the background, eight at once, each writing when it runs and when
// it has ended; squeue reports those states, and PENDING for a task not started yet.
void writeStandInSlurm(const QString& bin, const QString& state)
{
    // The state folder is written into both scripts through shellQuote, so a work folder whose
    // path holds spaces still works.
    QDir().mkpath(bin);
    QDir().mkpath(state);
    const QByteArray dir = shellQuote(state);
    // sbatch takes the last argument as the script and cuts --array=0-999%8 down to 0-999, so last
    // is 999 and tasks-ID records 1000. Ids count up from 7001 once the state folder is fresh.
    // xargs runs the tasks eight at a time, and in each the sh -c arguments are $0 the states
    // file, $1 the script, $2 the id and $3 the task. Each task appends ID_TASK|RUNNING|None, then
    // ID_TASK|COMPLETED|None. The group goes to the background with its output sent to /dev/null,
    // so sbatch prints only the id.
    writeScript(QDir(bin).filePath(QStringLiteral("sbatch")),
                "#!/bin/sh\n"
                "state=" +
                    dir +
                    "\n"
                    "echo sbatch >>\"$state/calls\"\n"
                    "last=0\n"
                    "for a in \"$@\"; do\n"
                    "    case $a in\n"
                    "    --array=*) range=${a#--array=}; range=${range%%\\%*}; last=${range#*-} ;;\n"
                    "    --chdir=*) chdir=${a#--chdir=} ;;\n"
                    "    esac\n"
                    "    script=$a\n"
                    "done\n"
                    "id=$(($(cat \"$state/id\" 2>/dev/null || echo 7000) + 1))\n"
                    "echo $id >\"$state/id\"\n"
                    "echo $((last + 1)) >\"$state/tasks-$id\"\n"
                    ": >\"$state/states-$id\"\n"
                    "cd \"$chdir\" || exit 1\n"
                    "(seq 0 \"$last\" | xargs -P 8 -I{} sh -c 'echo \"$2_$3|RUNNING|None\" >>\"$0\"; "
                    "SLURM_ARRAY_TASK_ID=$3 sh \"$1\"; echo \"$2_$3|COMPLETED|None\" >>\"$0\"' "
                    "\"$state/states-$id\" \"$script\" $id {}) </dev/null >/dev/null 2>&1 &\n"
                    "echo $id\n");
    // The empty for loop leaves ids holding the last argument, which is split at commas. For each
    // id, awk keeps the latest line per task, so COMPLETED replaces an earlier RUNNING. It prints
    // ID_N|PENDING|Priority for every task from 0 to the count in tasks-ID that has no line yet.
    writeScript(QDir(bin).filePath(QStringLiteral("squeue")),
                "#!/bin/sh\n"
                "state=" +
                    dir +
                    "\n"
                    "echo squeue >>\"$state/calls\"\n"
                    "for ids; do :; done\n"
                    "for id in $(echo \"$ids\" | tr , ' '); do\n"
                    "    awk -F'|' -v id=\"$id\" -v n=\"$(cat \"$state/tasks-$id\")\" '{ s[$1] = $0 } END {\n"
                    "        for (i = 0; i < n; i++) { k = id \"_\" i; print (k in s) ? s[k] : k "
                    "\"|PENDING|Priority\" }\n"
                    "    }' \"$state/states-$id\"\n"
                    "done\n");
}

// The batch of the Slurm cases: 1,000 files on the stand-in cluster, submitted and followed to their end.
void slurmCases(const BenchContext& context, BenchApp& app, const QString& problems, CaseResult& submission,
                CaseResult& processor)
{
    const QString bin = QDir(context.workDir).filePath(QStringLiteral("slurm-bin"));
    const QString state = QDir(context.workDir).filePath(QStringLiteral("slurm-state"));
    writeStandInSlurm(bin, state);
    // The old PATH is kept so it can be restored after the runs.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    qputenv("FAKE_ENGINE_SECONDS", QByteArray::number(slurmEngineSeconds));
    qputenv("FAKE_ENGINE_LINES", "5");

    QStringList files;
    // The files are cluster1.cab to cluster1000.cab, each with a length equal to its number.
    for (int i = 1; i <= slurmTaskCount; ++i) {
        const QString name = QDir(problems).filePath(QStringLiteral("cluster%1.cab").arg(i));
        writeFileSafely(name, "SECTION line\r\nlength = " + QByteArray::number(i) + "\r\n");
        files << name;
    }
    TempNames names;
    // The count is clamped to 1..3: context.runs of 0 gives one run, and 5 gives three.
    const int runs = std::max(1, std::min(context.runs, 3));
    for (int run = 0; run < runs; ++run) {
        // A fresh state folder restarts the ids at 7001 and empties the call log, so the counts
        // below cover only this run.
        QDir(state).removeRecursively();
        QDir().mkpath(state);
        const QString work = QDir(context.workDir).filePath(QStringLiteral("slurm-work-%1").arg(run));
        QDir().mkpath(work);
        // Each output is named after its input, so cluster12.cab leaves cluster12.crs. Removing
        // these keeps files from the previous run out of this one.
        for (const QString& file : files)
            QFile::remove(
                QDir(problems).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".crs")));
        JobList jobs;
        jobs.setJobs(makeJobs(files, QString()));
        BatchPlan plan;
        // A planning error is recorded once and ends every remaining run.
        const QString error = planBatch(SolveChoices(), app.settings, jobs.jobs(), plan);
        if (!error.isEmpty()) {
            submission.failures << QStringLiteral("the batch could not be planned: ") + error;
            break;
        }
        SlurmOptions options;
        options.workFolder = work;
        SlurmQueue queue(jobs, names);
        queue.setOptions(options);
        bool finished = false;
        // The loops below wait on this flag, which the backend's finished signal sets.
        QObject::connect(&queue, &BatchBackend::finished, [&finished] { finished = true; });

        QElapsedTimer clock;
        const double before = processorSeconds();
        clock.start();
        queue.run(plan);
        // Submitted once the last task has its id.
        while (!finished && jobs.at(slurmTaskCount - 1).slurmId.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Submission time runs from run() until the last task has its Slurm id, or until the queue
        // finishes, whichever comes first.
        submission.measured << double(clock.nsecsElapsed()) / 1e9;
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The processor time of the whole run, from submission to the end, is shared over the
        // 1,000 tasks.
        processor.measured << (processorSeconds() - before) / slurmTaskCount;

        QFile callLog(QDir(state).filePath(QStringLiteral("calls")));
        const QList<QByteArray> calls =
            callLog.open(QIODevice::ReadOnly) ? callLog.readAll().split('\n') : QList<QByteArray>();
        // Only lines that read exactly "sbatch" are counted. One call means the whole array went
        // in a single submission.
        const auto sbatchCalls = calls.count("sbatch");
        if (sbatchCalls != 1)
            submission.failures << QStringLiteral("%1 sbatch calls").arg(sbatchCalls);
        if (jobs.count(JobState::Done) != slurmTaskCount)
            processor.failures
                << QStringLiteral("%1 of %2 jobs done").arg(jobs.count(JobState::Done)).arg(slurmTaskCount);
        // Anything still in the working folder after the end counts as a failure.
        const QStringList left = QDir(work).entryList(QDir::Files);
        if (!left.isEmpty())
            processor.failures << QStringLiteral("%1 files left in the working folder").arg(left.size());
        // The clock is read again here, so this note covers submission through the last task's
        // end.
        processor.notes << QStringLiteral(
                               "run %1: %2 s from submission to the last job's end, %3 squeue calls")
                               .arg(run + 1)
                               .arg(double(clock.nsecsElapsed()) / 1e9, 0, 'f', 1)
                               .arg(calls.count("squeue"));
    }
    // The PATH is restored so later cases no longer find the scripts.
    qputenv("PATH", path);
    qunsetenv("FAKE_ENGINE_SECONDS");
    qunsetenv("FAKE_ENGINE_LINES");
}

} // namespace

QList<CaseResult> batchCases(const BenchContext& context)
{
    BenchApp app(context);
    // Every job of the local batch runs fake_engine from the fakes folder.
    app.settings.write(Settings::files, Settings::engine,
                       QDir(context.fakesDir).filePath(QStringLiteral("fake_engine")));
    const QString tmp = QDir(context.workDir).filePath(QStringLiteral("batch-tmp"));
    const QString problems = QDir(context.workDir).filePath(QStringLiteral("batch-problems"));
    QDir().mkpath(tmp);
    QDir().mkpath(problems);
    app.settings.write(Settings::files, Settings::tmpDir, tmp);
    QStringList files;
    for (int i = 1; i <= jobCount; ++i) {
        const QString name = QDir(problems).filePath(QStringLiteral("case%1.cab").arg(i));
        writeFileSafely(name, "SECTION line\r\nlength = " + QByteArray::number(i) + "\r\n");
        files << name;
    }
    qputenv("FAKE_ENGINE_SECONDS", QByteArray::number(engineSeconds));
    qputenv("FAKE_ENGINE_LINES", "5");

    const int cores = LocalQueue::defaultMaxJobs();
    // For example, with 8 cores: 200 × 0.2 / 8 = 5 s, which makes the wall limit 6.25 s.
    const double ideal = jobCount * engineSeconds / cores;
    CaseResult wall;
    wall.name = QStringLiteral("Batch of 200 jobs of 0.2 s, %1 at once: wall time").arg(cores);
    wall.goal = CaseResult::Goal::Absolute;
    wall.limit = 1.25 * ideal;
    wall.unit = QStringLiteral("s");
    CaseResult processor;
    processor.name = QStringLiteral("Batch of 200 jobs of 0.2 s: Kelvane's processor time");
    processor.goal = CaseResult::Goal::Absolute;
    processor.limit = 2.0;
    processor.unit = QStringLiteral("s");

    TempNames names;
    const int runs = std::max(1, std::min(context.runs, 3));
    for (int run = 0; run < runs; ++run) {
        for (const QString& file : files)
            QFile::remove(
                QDir(problems).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".crs")));
        // A fresh BatchRun each run, sharing the settings, dialogs and names.
        BatchRun batch(app.settings, app.dialogs, names);
        BatchRequest request;
        request.problems = files;
        request.choices.cpp = false; // the engine's work alone, as the ideal counts it
        request.maxJobs = cores;
        QEventLoop loop;
        QObject::connect(&batch, &BatchRun::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        const double before = processorSeconds();
        clock.start();
        // When the start fails, the messages shown through the dialogs say why, and no further
        // runs are made.
        if (!batch.start(request)) {
            wall.failures << QStringLiteral("the batch did not start: ") +
                                 app.dialogs.messages().join(QLatin1Char(' '));
            break;
        }
        // The loop is entered only while the batch is active, because a batch that has already
        // finished emitted its signal before the loop could quit on it.
        if (batch.isActive())
            loop.exec();
        wall.measured << double(clock.nsecsElapsed()) / 1e9;
        processor.measured << processorSeconds() - before;
        // Every one of the 200 jobs must end Done, or the run is recorded as a failure.
        if (batch.jobs().count(JobState::Done) != jobCount)
            wall.failures
                << QStringLiteral("%1 of %2 jobs done").arg(batch.jobs().count(JobState::Done)).arg(jobCount);
    }
    wall.notes << QStringLiteral("ideal: 200 x 0.2 s / %1 = %2 s").arg(cores).arg(ideal, 0, 'f', 2);
    qunsetenv("FAKE_ENGINE_SECONDS");
    qunsetenv("FAKE_ENGINE_LINES");

    CaseResult submission;
    submission.name = QStringLiteral("Submitting 1,000 files on Slurm");
    submission.goal = CaseResult::Goal::Absolute;
    submission.limit = 2.0;
    submission.unit = QStringLiteral("s");
    CaseResult perJob;
    perJob.name = QStringLiteral("1,000 Slurm tasks: Kelvane's processor time per job");
    perJob.goal = CaseResult::Goal::Absolute;
    perJob.limit = 0.0037;
    perJob.unit = QStringLiteral("ms");
    // The Slurm files are written into the same problems folder as the local ones.
    slurmCases(context, app, problems, submission, perJob);
    return {wall, processor, submission, perJob};
}

} // namespace kelvane::bench
