#include "batch/SlurmQueue.h"

#include "batch/BatchJob.h"
#include "core/Failure.h"
#include "core/FileMove.h"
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
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    constexpr qint64 tail = 4096;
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
    m_poll.setInterval(2000);
    connect(&m_poll, &QTimer::timeout, this, &SlurmQueue::poll);
}

SlurmQueue::~SlurmQueue() = default;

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
    auto answer = std::make_shared<Answer>();
    connect(run, &ProgramRun::output, this, [answer](const QString& text) { answer->output += text; });
    connect(run, &ProgramRun::errorOutput, this, [answer](const QString& text) { answer->errors += text; });
    connect(run, &ProgramRun::finished, this, [run, answer, done] {
        answer->ended = !run->crashed() && !run->stopRequested();
        answer->exitCode = run->exitCode();
        done(*answer);
    });
    connect(run, &ProgramRun::failedToStart, this, [answer, done](const Failure& failure) {
        answer->errors += failure.description;
        done(*answer);
    });
    if (timeout > 0) {
        // A controller that is stopped rather than gone leaves its commands hanging.
        QPointer<ProgramRun> guarded(run);
        QTimer::singleShot(timeout, run, [guarded] {
            if (guarded)
                guarded->kill();
        });
    }
    run->start();
}

QString SlurmQueue::silence() const
{
    if (!m_silentSince)
        return QString();
    return QStringLiteral("Slurm is not answering since ") +
           QDateTime::fromMSecsSinceEpoch(m_silentSince).toString(QStringLiteral("HH:mm"));
}

void SlurmQueue::heard(bool answering)
{
    if (answering == (m_silentSince == 0))
        return;
    m_silentSince = answering ? 0 : QDateTime::currentMSecsSinceEpoch();
    Q_EMIT silenceChanged(silence());
}

void SlurmQueue::run(const BatchPlan& plan)
{
    m_plan = plan;
    submitNext();
    checkFinished();
}

// One sbatch at a time, in the order of the list; each answer submits the next.
void SlurmQueue::submitNext()
{
    if (m_submitting)
        return;
    int row = 0;
    while (row < m_jobs.size() && (m_jobs.at(row).state != JobState::Waiting || m_submitted.count(row)))
        ++row;
    if (row == m_jobs.size())
        return;

    const BatchJob& job = m_jobs.at(row);
    const QString work = QFileInfo(m_options.workFolder).absoluteFilePath();
    Job submitted;
    try {
        QFile log(job.log);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FailureError(int(log.error()), QStringLiteral("could not write the log ") + job.log +
                                                     QStringLiteral(": ") + log.errorString());
        submitted.files = prepareJobFiles(job.problem, m_names, work);
        submitted.script = m_names.next(work);
        submitted.slurmOutput = m_names.next(work);
        QFile script(submitted.script);
        const QByteArray text = jobScript(m_plan, submitted.files, job.log, work);
        if (!script.open(QIODevice::WriteOnly | QIODevice::NewOnly) || script.write(text) != text.size() ||
            !script.flush())
            throw FailureError(int(script.error()),
                               script.errorString() + QStringLiteral(": ") + submitted.script);
    } catch (const FailureError& error) {
        submitted.files.remove();
        removeFileQuietly(submitted.script);
        m_names.release({submitted.script, submitted.slurmOutput});
        m_jobs.setState(row, JobState::Failed, error.failure().description);
        checkFinished();
        submitNext();
        return;
    }
    m_submitted.emplace(row, submitted);
    m_submitting = true;
    const QStringList arguments = sbatchArguments(m_options, QFileInfo(job.problem).completeBaseName(),
                                                  submitted.script, slurmFilePattern(submitted.slurmOutput));
    // No time limit: sbatch gives up by itself, and one that is killed may have been accepted.
    runCommand(QStringLiteral("sbatch"), arguments, 0, [this, row, arguments](const Answer& answer) {
        m_submitting = false;
        takeSubmission(row, sbatchCommandText(arguments), answer);
        submitNext();
    });
}

void SlurmQueue::takeSubmission(int row, const QString& command, const Answer& answer)
{
    const BatchJob& job = m_jobs.at(row);
    QFile log(job.log);
    const bool logged = log.open(QIODevice::WriteOnly | QIODevice::Append);
    // A submit filter's words go to the job's log, never into its id.
    if (logged)
        log.write(command.toLocal8Bit() + '\n' + answer.errors.toLocal8Bit());
    const QString id = answer.ok() ? sbatchJobId(answer.output) : QString();
    if (id.isEmpty()) {
        const QString said = (answer.errors.trimmed().isEmpty() ? answer.output : answer.errors).trimmed();
        const QString line = said.section(QLatin1Char('\n'), -1);
        if (answer.ok()) {
            // Accepted, but with no id to follow: its files stay for the job Slurm may run.
            const QString message = QStringLiteral("sbatch gave no job id: ") + line;
            if (logged)
                log.write(message.toLocal8Bit() + '\n');
            m_submitted.erase(row);
            m_jobs.setState(row, JobState::Failed, message);
            checkFinished();
            return;
        }
        log.close();
        finish(row, JobState::Failed, QStringLiteral("sbatch: ") + line);
        return;
    }
    if (logged)
        log.write("Slurm job " + id.toLocal8Bit() + '\n');
    log.close();
    m_jobs.setSlurmId(row, id);
    m_jobs.setSlurmState(row, QStringLiteral("PENDING"));
    if (m_submitted.at(row).stopRequested)
        cancel(row);
    if (!m_poll.isActive())
        m_poll.start();
}

void SlurmQueue::poll()
{
    if (m_querying)
        return;
    QStringList ids;
    for (const auto& [row, job] : m_submitted) {
        if (!m_jobs.at(row).slurmId.isEmpty())
            ids << m_jobs.at(row).slurmId;
    }
    if (ids.isEmpty()) {
        if (!m_submitting)
            m_poll.stop();
        return;
    }
    m_querying = true;
    runCommand(QStringLiteral("squeue"), squeueArguments(ids), m_commandTimeout,
               [this, ids](const Answer& answer) {
                   // squeue fails when it knows none of the jobs: scontrol then asks one by one.
                   if (!answer.ok() && !(answer.ended && slurmForgotJob(answer.errors))) {
                       heard(false);
                       m_querying = false;
                       return;
                   }
                   heard(true);
                   const QHash<QString, SlurmJobState> states = squeueStates(answer.output);
                   QStringList unknown;
                   for (const QString& id : ids) {
                       const auto state = states.constFind(id);
                       if (state == states.constEnd())
                           unknown << id;
                       else if (const int row = rowOf(id); row >= 0)
                           apply(row, *state);
                   }
                   askScontrol(unknown);
               });
}

// squeue forgets jobs some time after they end: scontrol show job may still know them. A job that Slurm
// no longer knows at all has ended, and its result decides. Any other failure leaves the job as it is.
void SlurmQueue::askScontrol(QStringList ids)
{
    if (ids.isEmpty()) {
        m_querying = false;
        checkFinished();
        return;
    }
    const QString id = ids.takeFirst();
    runCommand(QStringLiteral("scontrol"), {QStringLiteral("show"), QStringLiteral("job"), id},
               m_commandTimeout, [this, id, ids](const Answer& answer) {
                   const int row = rowOf(id);
                   if (answer.ok()) {
                       heard(true);
                       const SlurmJobState state = scontrolState(answer.output);
                       if (row >= 0 && !state.state.isEmpty())
                           apply(row, state);
                   } else if (answer.ended && slurmForgotJob(answer.errors)) {
                       heard(true);
                       if (row >= 0)
                           apply(row, SlurmJobState{QStringLiteral("COMPLETED"), QString()});
                   } else {
                       heard(false);
                       m_querying = false;
                       return;
                   }
                   askScontrol(ids);
               });
}

int SlurmQueue::rowOf(const QString& id) const
{
    for (const auto& [row, job] : m_submitted) {
        if (m_jobs.at(row).slurmId == id)
            return row;
    }
    return -1;
}

void SlurmQueue::apply(int row, const SlurmJobState& state)
{
    const BatchJob& job = m_jobs.at(row);
    m_jobs.setSlurmState(row, state.text());
    switch (slurmPhase(state.state)) {
    case SlurmPhase::Waiting:
        break;
    case SlurmPhase::Running:
        if (job.state != JobState::Running)
            m_jobs.setState(row, JobState::Running, QString());
        m_jobs.setLastLine(row, lastLogLine(job.log));
        break;
    case SlurmPhase::Cancelled:
        finish(row, JobState::Stopped, collectSlurmOutput(row));
        break;
    case SlurmPhase::Ended: {
        const QString line = collectSlurmOutput(row);
        const JobFiles& files = m_submitted.at(row).files;
        if (!resultWritten(files.result)) {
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
    if (found != m_submitted.end()) {
        found->second.files.remove();
        removeFileQuietly(found->second.script);
        removeFileQuietly(found->second.slurmOutput);
        m_names.release({found->second.script, found->second.slurmOutput});
        m_submitted.erase(found);
    }
    m_jobs.setState(row, state, line);
    checkFinished();
}

void SlurmQueue::cancel(int row)
{
    runCommand(QStringLiteral("scancel"), {m_jobs.at(row).slurmId}, m_commandTimeout, [](const Answer&) {});
}

void SlurmQueue::stop(int row)
{
    if (isFinal(m_jobs.at(row).state))
        return;
    const auto found = m_submitted.find(row);
    if (found == m_submitted.end()) {
        m_jobs.setState(row, JobState::Stopped);
        checkFinished();
        return;
    }
    found->second.stopRequested = true;
    // A job being submitted is cancelled once its id is known.
    if (!m_jobs.at(row).slurmId.isEmpty())
        cancel(row);
}

} // namespace kelvane

namespace kelvane {

void SlurmQueue::abandon()
{
    m_poll.stop();
    QStringList ids;
    for (const auto& [row, job] : m_submitted) {
        if (!m_jobs.at(row).slurmId.isEmpty())
            ids << m_jobs.at(row).slurmId;
    }
    // The program is ending and waits for nothing: scancel goes on by itself.
    if (!ids.isEmpty())
        QProcess::startDetached(QStringLiteral("scancel"), ids);
}

} // namespace kelvane
