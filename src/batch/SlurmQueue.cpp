#include "batch/SlurmQueue.h"

#include "batch/BatchJob.h"
#include "core/Failure.h"
#include "core/FileMove.h"
#include "run/ProgramRun.h"
#include "run/TempNames.h"
#include "solve/SolveSteps.h"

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

void SlurmQueue::runCommand(const QString& program, const QStringList& arguments,
                            std::function<void(const QString&, bool)> done)
{
    CommandLine command(program);
    for (const QString& argument : arguments)
        command.addArgument(argument);
    auto* run = new ProgramRun(command, this, ProgramRun::Output::Capture);
    auto output = std::make_shared<QString>();
    connect(run, &ProgramRun::output, this, [output](const QString& text) { *output += text; });
    connect(run, &ProgramRun::finished, this, [output, done] { done(*output, false); });
    connect(run, &ProgramRun::failedToStart, this,
            [done](const Failure& failure) { done(failure.description, true); });
    run->start();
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
        QFile script(submitted.script);
        const QByteArray text = jobScript(m_plan, submitted.files, job.log, work);
        if (!script.open(QIODevice::WriteOnly | QIODevice::NewOnly) || script.write(text) != text.size() ||
            !script.flush())
            throw FailureError(int(script.error()),
                               script.errorString() + QStringLiteral(": ") + submitted.script);
    } catch (const FailureError& error) {
        submitted.files.remove();
        removeFileQuietly(submitted.script);
        m_names.release(submitted.script);
        m_jobs.setState(row, JobState::Failed, error.failure().description);
        checkFinished();
        submitNext();
        return;
    }
    m_submitted.emplace(row, submitted);
    m_submitting = true;
    const QStringList arguments =
        sbatchArguments(m_options, QFileInfo(job.problem).completeBaseName(), submitted.script);
    runCommand(QStringLiteral("sbatch"), arguments, [this, row](const QString& answer, bool failed) {
        m_submitting = false;
        takeSubmission(row, answer, failed);
        submitNext();
    });
}

void SlurmQueue::takeSubmission(int row, const QString& answer, bool failed)
{
    const QString id = failed ? QString() : sbatchJobId(answer);
    if (id.isEmpty()) {
        const QString line = answer.trimmed().section(QLatin1Char('\n'), -1);
        finish(row, JobState::Failed, QStringLiteral("sbatch: ") + line);
        return;
    }
    m_jobs.setSlurmId(row, id);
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
    runCommand(QStringLiteral("squeue"),
               {QStringLiteral("-h"), QStringLiteral("-t"), QStringLiteral("all"), QStringLiteral("-o"),
                QStringLiteral("%i %T"), QStringLiteral("-j"), ids.join(QLatin1Char(','))},
               [this, ids](const QString& answer, bool failed) {
                   const QHash<QString, QString> states =
                       failed ? QHash<QString, QString>() : squeueStates(answer);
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

// squeue forgets jobs some time after they end: scontrol show job still knows them, or the result decides.
void SlurmQueue::askScontrol(QStringList ids)
{
    if (ids.isEmpty()) {
        m_querying = false;
        checkFinished();
        return;
    }
    const QString id = ids.takeFirst();
    runCommand(QStringLiteral("scontrol"), {QStringLiteral("show"), QStringLiteral("job"), id},
               [this, id, ids](const QString& answer, bool failed) {
                   const int row = rowOf(id);
                   if (row >= 0 && !failed) {
                       const QString state = scontrolState(answer);
                       apply(row, state.isEmpty() ? QStringLiteral("COMPLETED") : state);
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

void SlurmQueue::apply(int row, const QString& state)
{
    const BatchJob& job = m_jobs.at(row);
    switch (slurmPhase(state)) {
    case SlurmPhase::Waiting:
        break;
    case SlurmPhase::Running:
        if (job.state != JobState::Running)
            m_jobs.setState(row, JobState::Running, QString());
        m_jobs.setLastLine(row, lastLogLine(job.log));
        break;
    case SlurmPhase::Cancelled:
        finish(row, JobState::Stopped, lastLogLine(job.log));
        break;
    case SlurmPhase::Ended: {
        const JobFiles& files = m_submitted.at(row).files;
        if (!resultWritten(files.result)) {
            const QString line = lastLogLine(job.log);
            finish(row, JobState::Failed, line.isEmpty() ? state : line);
            break;
        }
        try {
            moveFile(files.result, job.result);
        } catch (const FailureError& error) {
            finish(row, JobState::Failed,
                   QStringLiteral("could not move the result: ") + error.failure().description);
            break;
        }
        finish(row, JobState::Done, lastLogLine(job.log));
        break;
    }
    }
}

void SlurmQueue::finish(int row, JobState state, const QString& line)
{
    const auto found = m_submitted.find(row);
    if (found != m_submitted.end()) {
        found->second.files.remove();
        removeFileQuietly(found->second.script);
        m_names.release(found->second.script);
        m_submitted.erase(found);
    }
    m_jobs.setState(row, state, line);
    checkFinished();
}

void SlurmQueue::cancel(int row)
{
    runCommand(QStringLiteral("scancel"), {m_jobs.at(row).slurmId}, [](const QString&, bool) {});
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
