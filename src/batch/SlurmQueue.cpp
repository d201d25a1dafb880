/*
 * Submits a batch's waiting jobs to Slurm as job arrays and follows them until each ends.
 * submitWaiting prepares each job's files and script, writes a manifest of script names and an
 * array script, and runs sbatch. takeSubmission then records the task ids in m_rowOfId and starts
 * the poll timer. Each poll runs one squeue for every array, then one scontrol per array for the
 * tasks squeue no longer lists. apply maps each state to the job's state, and finish removes the
 * job's files, closing its submission when its last open job ends. m_submitting and m_querying
 * allow one sbatch and one query round at a time. m_submitted and m_submissions hold the per-job
 * and per-array records until the jobs end.
 */
#include "batch/SlurmQueue.h"

#include "batch/BatchJob.h"
#include "core/Failure.h"
#include "core/FileMove.h"
#include "core/SafeFile.h"
#include "run/ProgramRun.h"
#include "run/TempNames.h"
#include "solve/SolveSteps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kelvane {

namespace {

// The last line of a log, for the table; reads only its end.
QString lastLogLine(const QString& log)
{
    // Empty when the log cannot be opened or holds only blank lines.
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    constexpr qint64 tail = 4096;
    // The tail may start mid-line, but only its last non-blank line is used.
    if (file.size() > tail)
        file.seek(file.size() - tail);
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return QString::fromLocal8Bit(trimmed);
    }
    return QString();
}

} // namespace

SlurmQueue::SlurmQueue(JobList& jobs, TempNames& names, QObject* parent)
    : BatchBackend(jobs, parent), m_names(names)
{
    // Polling starts once sbatch has accepted a submission (see takeSubmission).
    m_poll.setInterval(2000);
    connect(&m_poll, &QTimer::timeout, this, &SlurmQueue::poll);
    // A zero-interval single shot runs trySaveManifest once, on the next turn of the event loop.
    m_save.setSingleShot(true);
    m_save.setInterval(0);
    connect(&m_save, &QTimer::timeout, this, &SlurmQueue::trySaveManifest);
    connect(this, &BatchBackend::finished, this, &SlurmQueue::dropManifest);
}

SlurmQueue::~SlurmQueue()
{
    // A save still pending at destruction is done now.
    if (m_save.isActive())
        trySaveManifest();
}

bool SlurmQueue::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sbatch")).isEmpty();
}

void SlurmQueue::runCommand(const QString& program, const QStringList& arguments, int timeout,
                            std::function<void(const Answer&)> done)
{
    CommandLine command(program);
    for (const QString& argument : arguments)
        command.addArgument(argument);
    auto* run = new ProgramRun(command, this, ProgramRun::Output::Separate);
    // Shared by the handlers, which add output as it arrives and pass the whole answer to done.
    auto answer = std::make_shared<Answer>();
    connect(run, &ProgramRun::output, this, [answer](const QString& text) { answer->output += text; });
    connect(run, &ProgramRun::errorOutput, this, [answer](const QString& text) { answer->errors += text; });
    connect(run, &ProgramRun::finished, this, [run, answer, done] {
        // ended is false when the program crashed or was stopped, so answer.ended tells whether it
        // exited on its own.
        answer->ended = !run->crashed() && !run->stopRequested();
        answer->exitCode = run->exitCode();
        done(*answer);
    });
    connect(run, &ProgramRun::failedToStart, this, [answer, done](const Failure& failure) {
        answer->errors += failure.description;
        done(*answer);
    });
    // A timeout of 0 sets no limit.
    if (timeout > 0) {
        // A controller that is stopped rather than gone leaves its commands hanging.
        QPointer<ProgramRun> guarded(run);
        // The QPointer keeps the timer from killing a run that is already deleted, and giving run
        // as the context drops the timer along with it.
        QTimer::singleShot(timeout, run, [guarded] {
            if (guarded)
                guarded->kill();
        });
    }
    run->start();
}

QString SlurmQueue::silence() const
{
    // m_silentSince is 0 while Slurm answers. Otherwise it holds the time of the first query that
    // went unanswered.
    if (!m_silentSince)
        return QString();
    return QStringLiteral("Slurm is not answering since ") +
           QDateTime::fromMSecsSinceEpoch(m_silentSince).toString(QStringLiteral("HH:mm"));
}

void SlurmQueue::heard(bool answering)
{
    // Only a change is recorded and signalled; later failures keep the first time.
    if (answering == (m_silentSince == 0))
        return;
    m_silentSince = answering ? 0 : QDateTime::currentMSecsSinceEpoch();
    Q_EMIT silenceChanged(silence());
}

void SlurmQueue::run(const BatchPlan& plan)
{
    m_plan = plan;
    submitWaiting();
    checkFinished();
}

bool SlurmQueue::prepareJob(int row, const QString& work, Job& job)
{
    const BatchJob& batchJob = m_jobs.at(row);
    try {
        QFile log(batchJob.log);
        // The log is truncated first, so that the script's appending redirect writes into a fresh
        // log.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FailureError(int(log.error()), QStringLiteral("could not write the log ") + batchJob.log +
                                                     QStringLiteral(": ") + log.errorString());
        job.files = prepareJobFiles(batchJob.problem, m_names, work);
        job.script = m_names.next(work);
        writeNewFile(job.script, jobScript(m_plan, job.files, batchJob.log, work), FileSync::Scratch);
    } catch (const FailureError& error) {
        // Whatever was made before the throw is removed, and the script name is released.
        job.files.remove();
        if (!job.script.isEmpty()) {
            removeFileQuietly(job.script);
            m_names.release(job.script);
        }
        m_jobs.setState(row, JobState::Failed, error.failure().description);
        return false;
    }
    return true;
}

// Every waiting job in one sbatch, a job array; jobs made waiting while it is answered go in the next.
void SlurmQueue::submitWaiting()
{
    // While an sbatch is outstanding, its callback calls this again for jobs made waiting
    // meanwhile.
    if (m_submitting)
        return;
    QList<int> rows;
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (m_jobs.at(row).state == JobState::Waiting && !m_submitted.count(row))
            rows << row;
    }
    if (rows.isEmpty())
        return;

    // A relative working folder is resolved against the current directory.
    const QString work = QFileInfo(m_options.workFolder).absoluteFilePath();
    if (work.contains(QLatin1Char('\\'))) {
        // Slurm reads a backslash in an output path as "take the name literally": the tasks' %a would not
        // be expanded, and the node drops the backslash and opens a folder that does not exist.
        const QString message = QStringLiteral("the Slurm working folder must not have a backslash in its "
                                               "name: ") +
                                QDir::toNativeSeparators(work);
        for (const int row : rows)
            m_jobs.setState(row, JobState::Failed, message);
        checkFinished();
        return;
    }
    // The number is consumed even when the submission fails.
    const int number = m_nextSubmission++;
    Submission submission;
    try {
        submission.script = m_names.next(work);
        submission.manifest = m_names.next(work);
        submission.outputBase = m_names.next(work);
    } catch (const FailureError& error) {
        m_names.release({submission.script, submission.manifest, submission.outputBase});
        for (const int row : rows)
            m_jobs.setState(row, JobState::Failed, error.failure().description);
        checkFinished();
        return;
    }
    QByteArray manifest;
    QList<int> taken;
    for (const int row : rows) {
        Job job;
        if (!prepareJob(row, work, job))
            continue;
        job.submission = number;
        // Task numbers are the positions among the jobs prepared, so they have no gaps. For
        // example, if rows 2, 3 and 5 wait and row 3 fails, rows 2 and 5 get tasks 0 and 1.
        job.task = int(taken.size());
        // This matches the --output pattern below, where Slurm expands %a to the task number.
        job.slurmOutput = submission.outputBase + QLatin1Char('_') + QString::number(job.task);
        // The task scripts' names are plain (kvtf...), one a line.
        manifest += QFile::encodeName(QFileInfo(job.script).fileName()) + '\n';
        m_submitted.emplace(row, job);
        taken << row;
    }
    // open counts the jobs of this submission that have not finished; closeSubmission runs when it
    // reaches 0.
    submission.open = int(taken.size());
    m_submissions.emplace(number, submission);
    if (taken.isEmpty()) {
        closeSubmission(number);
        checkFinished();
        return;
    }
    try {
        writeNewFile(submission.manifest, manifest, FileSync::Scratch);
        writeNewFile(submission.script, arrayScript(submission.manifest), FileSync::Scratch);
    } catch (const FailureError& error) {
        for (const int row : taken)
            finish(row, JobState::Failed, error.failure().description);
        return;
    }

    // On the disk before sbatch, so that no job Slurm accepts is left without a trace.
    if (m_keepManifest)
        startManifest(work);
    m_submitting = true;
    // A single job is named after its problem file.
    const QString name = taken.size() == 1 ? QFileInfo(m_jobs.at(taken.first()).problem).completeBaseName()
                                           : QStringLiteral("kelvane-batch");
    const QStringList arguments =
        sbatchArguments(m_options, name, submission.script,
                        slurmFilePattern(submission.outputBase) + QStringLiteral("_%a"), int(taken.size()));
    // No time limit: sbatch gives up by itself, and one that is killed may have been accepted.
    runCommand(QStringLiteral("sbatch"), arguments, 0, [this, number, arguments](const Answer& answer) {
        // Cleared before takeSubmission and submitWaiting, so the next submission can start.
        m_submitting = false;
        takeSubmission(number, sbatchCommandText(arguments), answer);
        submitWaiting();
    });
}

QList<int> SlurmQueue::rowsOf(int submission) const
{
    QList<int> rows;
    for (const auto& [row, job] : m_submitted) {
        if (job.submission == submission)
            rows << row;
    }
    return rows;
}

void SlurmQueue::takeSubmission(int number, const QString& command, const Answer& answer)
{
    const QList<int> rows = rowsOf(number);
    const QString id = answer.ok() ? sbatchJobId(answer.output) : QString();
    // Standard error is preferred for the reason shown in the table, and only its last line is
    // used.
    const QString said = (answer.errors.trimmed().isEmpty() ? answer.output : answer.errors).trimmed();
    const QString line = said.section(QLatin1Char('\n'), -1);
    QStringList cancelled;
    for (const int row : rows) {
        QFile log(m_jobs.at(row).log);
        const bool logged = log.open(QIODevice::WriteOnly | QIODevice::Append);
        // A submit filter's words go to the job's log, never into its id.
        if (logged)
            log.write(command.toLocal8Bit() + '\n' + answer.errors.toLocal8Bit());
        if (!id.isEmpty()) {
            // For example, array 42 with task 3 gives 42_3, the id squeue reports.
            const QString task = id + QLatin1Char('_') + QString::number(m_submitted.at(row).task);
            if (logged)
                log.write("Slurm job " + task.toLocal8Bit() + '\n');
            m_jobs.setSlurmId(row, task);
            m_rowOfId.insert(task, row);
            m_jobs.setSlurmState(row, QStringLiteral("PENDING"));
            // Jobs stopped while sbatch ran are cancelled now that their ids are known.
            if (m_submitted.at(row).stopRequested)
                cancelled << task;
        } else if (answer.ok()) {
            // Accepted, but with no id to follow: its files stay for the jobs Slurm may run.
            const QString message = QStringLiteral("sbatch gave no job id: ") + line;
            if (logged)
                log.write(message.toLocal8Bit() + '\n');
            // The job leaves m_submitted without finish, so its files and names are not released.
            m_submitted.erase(row);
            m_jobs.setState(row, JobState::Failed, message);
        } else {
            log.close();
            // finish removes the job's files and lowers open, so the last failed job closes the
            // submission.
            finish(row, JobState::Failed, QStringLiteral("sbatch: ") + line);
        }
    }
    if (id.isEmpty()) {
        if (answer.ok())
            m_submissions.erase(number);
        checkFinished();
        return;
    }
    m_submissions.at(number).arrayId = id;
    // At once: a program killed now must still find the jobs Slurm accepted.
    if (m_keepManifest)
        trySaveManifest();
    if (!cancelled.isEmpty())
        runCommand(QStringLiteral("scancel"), cancelled, m_commandTimeout, [](const Answer&) {});
    // Polling restarts here after poll stopped it for having nothing to follow.
    if (!m_poll.isActive())
        m_poll.start();
}

void SlurmQueue::closeSubmission(int number)
{
    const auto found = m_submissions.find(number);
    if (found == m_submissions.end())
        return;
    const Submission& submission = found->second;
    for (const QString& file : {submission.script, submission.manifest, submission.outputBase})
        removeFileQuietly(file);
    m_names.release({submission.script, submission.manifest, submission.outputBase});
    m_submissions.erase(found);
}

// One squeue for every array of the batch; the tasks it no longer lists are looked up with one scontrol per
// array they belong to.
void SlurmQueue::poll()
{
    // One query round at a time. m_querying is cleared on a failed answer or when askScontrol runs
    // out of arrays.
    if (m_querying)
        return;
    QStringList arrays;
    for (const auto& [number, submission] : m_submissions) {
        if (!submission.arrayId.isEmpty())
            arrays << submission.arrayId;
    }
    if (m_rowOfId.isEmpty()) {
        // With no ids to follow and no sbatch outstanding, polling stops.
        if (!m_submitting)
            m_poll.stop();
        return;
    }
    m_querying = true;
    // The tasks asked about: a submission answered meanwhile waits for the next poll.
    const QHash<QString, int> asked = m_rowOfId;
    runCommand(QStringLiteral("squeue"), squeueArguments(arrays), m_commandTimeout,
               [this, asked](const Answer& answer) {
                   // squeue fails when it knows none of the jobs: scontrol then tells what it knows.
                   if (!answer.ok() && !(answer.ended && slurmForgotJob(answer.errors))) {
                       heard(false);
                       m_querying = false;
                       return;
                   }
                   heard(true);
                   const QHash<QString, SlurmJobState> states = squeueStates(answer.output);
                   std::map<QString, QList<int>> unlisted;
                   for (auto id = asked.cbegin(); id != asked.cend(); ++id) {
                       // Skips ids that finish removed during the query, or that now map to
                       // another row.
                       if (rowOf(id.key()) != id.value())
                           continue;
                       const auto state = states.constFind(id.key());
                       if (state != states.constEnd())
                           apply(id.value(), *state);
                       else
                           unlisted[id.key().section(QLatin1Char('_'), 0, 0)] << id.value();
                   }
                   askScontrol(std::move(unlisted));
               });
}

// squeue forgets jobs some time after they end: scontrol show job may still know them. A task that Slurm
// no longer knows at all has ended, and its result decides. Any other failure leaves the jobs as they are.
void SlurmQueue::askScontrol(std::map<QString, QList<int>> unlisted)
{
    // Each callback calls this again with the remaining arrays, so the scontrol runs go one after
    // another.
    if (unlisted.empty()) {
        m_querying = false;
        checkFinished();
        return;
    }
    const auto first = unlisted.begin();
    const QString array = first->first;
    const QList<int> rows = first->second;
    unlisted.erase(first);
    runCommand(QStringLiteral("scontrol"), scontrolArrayArguments(array), m_commandTimeout,
               [this, array, rows, unlisted = std::move(unlisted)](const Answer& answer) mutable {
                   // The array is gone as a whole; the empty map below sends every row to
                   // forgottenState.
                   const bool forgotten = !answer.ok() && answer.ended && slurmForgotJob(answer.errors);
                   if (!answer.ok() && !forgotten) {
                       heard(false);
                       m_querying = false;
                       return;
                   }
                   heard(true);
                   QList<int> tasks;
                   for (const int row : rows) {
                       // Rows finished meanwhile are not asked about.
                       if (m_submitted.count(row))
                           tasks << m_submitted.at(row).task;
                   }
                   const std::optional<QHash<int, SlurmJobState>> states =
                       forgotten ? QHash<int, SlurmJobState>()
                                 : scontrolTaskStates(answer.output, array, tasks);
                   // An answer that cannot be read tells nothing: the jobs stay as they are.
                   if (states) {
                       for (const int row : rows) {
                           const auto job = m_submitted.find(row);
                           if (job == m_submitted.end())
                               continue;
                           const auto state = states->constFind(job->second.task);
                           // A task that no record covers is judged by forgottenState.
                           apply(row, state != states->constEnd() ? *state : forgottenState(row));
                       }
                   }
                   askScontrol(std::move(unlisted));
               });
}

// A job Slurm no longer knows has ended. One that was stopped and left no result was cancelled: Slurm
// keeps no record of an array task cancelled while it waited. Otherwise its result decides.
SlurmJobState SlurmQueue::forgottenState(int row) const
{
    const Job& job = m_submitted.at(row);
    // Otherwise COMPLETED, and apply's Ended branch then decides by whether a result was written.
    if (job.stopRequested && !resultWritten(job.files.result))
        return {QStringLiteral("CANCELLED"), QString()};
    return {QStringLiteral("COMPLETED"), QString()};
}

int SlurmQueue::rowOf(const QString& id) const
{
    // -1 for an id that is no longer followed.
    return m_rowOfId.value(id, -1);
}

void SlurmQueue::apply(int row, const SlurmJobState& state)
{
    const BatchJob& job = m_jobs.at(row);
    m_jobs.setSlurmState(row, state.text());
    switch (slurmPhase(state.state)) {
    // A waiting job only has its Slurm state column updated.
    case SlurmPhase::Waiting:
        break;
    case SlurmPhase::Running:
        if (job.state != JobState::Running)
            m_jobs.setState(row, JobState::Running, QString());
        // The log is read on every poll while the job runs, from the shared working folder.
        m_jobs.setLastLine(row, lastLogLine(job.log));
        break;
    case SlurmPhase::Cancelled:
        finish(row, JobState::Stopped, collectSlurmOutput(row));
        break;
    case SlurmPhase::Ended: {
        const QString line = collectSlurmOutput(row);
        const JobFiles& files = m_submitted.at(row).files;
        if (!resultWritten(files.result)) {
            // Without a result, the reason is the log's last line, or the state name such as
            // TIMEOUT.
            finish(row, JobState::Failed, line.isEmpty() ? state.state : line);
            break;
        }
        try {
            moveFile(files.result, job.result);
        } catch (const FailureError& error) {
            finish(row, JobState::Failed,
                   QStringLiteral("could not move the result: ") + error.failure().description);
            break;
        }
        finish(row, JobState::Done, line);
        break;
    }
    }
}

QString SlurmQueue::collectSlurmOutput(int row)
{
    const BatchJob& job = m_jobs.at(row);
    const QString slurmOutput = m_submitted.at(row).slurmOutput;
    QFile said(slurmOutput);
    // Copied once: finish removes the Slurm output file afterwards.
    if (said.size() > 0 && said.open(QIODevice::ReadOnly)) {
        QFile log(job.log);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(said.readAll());
    }
    return lastLogLine(job.log);
}

void SlurmQueue::finish(int row, JobState state, const QString& line)
{
    const auto found = m_submitted.find(row);
    // A row never submitted only gets its state.
    if (found != m_submitted.end()) {
        const Job& job = found->second;
        job.files.remove();
        removeFileQuietly(job.script);
        removeFileQuietly(job.slurmOutput);
        m_names.release(job.script);
        const int number = job.submission;
        // Answers arriving later for this id are then ignored by poll.
        m_rowOfId.remove(m_jobs.at(row).slurmId);
        m_submitted.erase(found);
        if (const auto submission = m_submissions.find(number);
            submission != m_submissions.end() && --submission->second.open == 0)
            closeSubmission(number);
    }
    m_jobs.setState(row, state, line);
    checkFinished();
}

void SlurmQueue::cancel(int row)
{
    // Cancels this one task by its id.
    runCommand(QStringLiteral("scancel"), {m_jobs.at(row).slurmId}, m_commandTimeout, [](const Answer&) {});
}

void SlurmQueue::stopAll()
{
    QStringList arrays;
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (isFinal(m_jobs.at(row).state))
            continue;
        // Jobs not submitted are stopped at once. Submitted ones are flagged and cancelled by
        // array, and polling reports their end.
        const auto found = m_submitted.find(row);
        if (found == m_submitted.end()) {
            m_jobs.setState(row, JobState::Stopped);
            continue;
        }
        found->second.stopRequested = true;
        const QString array = m_submissions.at(found->second.submission).arrayId;
        if (!array.isEmpty() && !arrays.contains(array))
            arrays << array;
    }
    manifestChanged();
    // Jobs still being submitted are cancelled once their ids are known.
    if (!arrays.isEmpty())
        runCommand(QStringLiteral("scancel"), arrays, m_commandTimeout, [](const Answer&) {});
    checkFinished();
}

void SlurmQueue::stop(int row)
{
    // Final jobs are left as they are.
    if (isFinal(m_jobs.at(row).state))
        return;
    const auto found = m_submitted.find(row);
    if (found == m_submitted.end()) {
        m_jobs.setState(row, JobState::Stopped);
        checkFinished();
        return;
    }
    // A flagged job that leaves no result is reported as cancelled once Slurm forgets it (see
    // forgottenState).
    found->second.stopRequested = true;
    manifestChanged();
    // A job being submitted is cancelled once its id is known.
    if (!m_jobs.at(row).slurmId.isEmpty())
        cancel(row);
}

} // namespace kelvane

namespace kelvane {

void SlurmQueue::abandon()
{
    // startDetached lets scancel outlive the program, which waits for nothing.
    m_poll.stop();
    QStringList ids;
    for (const auto& [number, submission] : m_submissions) {
        if (!submission.arrayId.isEmpty())
            ids << submission.arrayId;
    }
    // The program is ending and waits for nothing: scancel goes on by itself.
    if (!ids.isEmpty())
        QProcess::startDetached(QStringLiteral("scancel"), ids);
}

} // namespace kelvane
