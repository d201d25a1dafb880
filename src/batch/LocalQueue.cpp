/*
 * Runs a batch's jobs as child processes on this computer, never more than m_maxJobs at once. run
 * stores the plan and calls startWaiting, which walks the table in row order and hands each
 * waiting row to startJob until every slot is taken. startJob opens the job's log, prepares its
 * temporary files and either starts the engine through runEngine or first runs the preprocessor,
 * whose finished handler then calls runEngine on the same JobProcess. Each started row owns a
 * Running entry in m_running. endJob destroys that entry, records the job's final state and calls
 * startWaiting to refill the freed slot. stop and abandon set stopRequested before stopping or
 * killing the process, so the finished handlers report Stopped rather than Failed.
 */
#include "batch/LocalQueue.h"

#include "batch/BatchJob.h"
#include "batch/JobFiles.h"
#include "batch/JobProcess.h"
#include "core/Failure.h"
#include "core/FileMove.h"
#include "solve/SolveSteps.h"

#include <QFile>
#include <QThread>

namespace kelvane {

// Lives in m_running from startJob to endJob. stopRequested lets a finished handler tell a user's
// stop from a process failure, and it is checked before the process error for that reason.
struct LocalQueue::Running
{
    JobFiles files;
    QFile log;
    std::unique_ptr<JobProcess> process;
    bool stopRequested = false;
};

LocalQueue::LocalQueue(JobList& jobs, TempNames& names, QObject* parent)
    : BatchBackend(jobs, parent), m_names(names), m_maxJobs(defaultMaxJobs())
{
}

LocalQueue::~LocalQueue()
{
    // Only files of jobs still in m_running are left at destruction; ended jobs already removed
    // theirs in endJob.
    for (auto& [row, running] : m_running)
        running->files.remove();
}

int LocalQueue::defaultMaxJobs()
{
    // The max keeps at least one slot, whatever count the call reports.
    return std::max(1, QThread::idealThreadCount());
}

void LocalQueue::setMaxJobs(int count)
{
    // A raised limit starts waiting jobs at once. A lowered one stops nothing: running jobs go on,
    // and ended ones are not replaced until the count is under the limit. Before run there is no
    // plan, so nothing starts.
    m_maxJobs = std::max(1, count);
    if (m_planned)
        startWaiting();
}

void LocalQueue::run(const BatchPlan& plan)
{
    m_plan = plan;
    m_planned = true;
    startWaiting();
    // A batch in which every waiting job failed to start, or that had none waiting, is checked for
    // its end here, since no endJob will follow.
    checkFinished();
}

void LocalQueue::startWaiting()
{
    // After abandon, the endJob calls of the killed jobs must not start new ones.
    if (m_abandoned)
        return;
    // For example, with a limit of 2 and rows 0 to 4 waiting, rows 0 and 1 start. When row 0 ends,
    // endJob calls this again and row 2 starts. A row that fails inside startJob takes no slot, so
    // the loop goes on to the next row.
    for (int row = 0; row < m_jobs.size() && int(m_running.size()) < m_maxJobs; ++row) {
        if (m_jobs.at(row).state == JobState::Waiting && !m_running.count(row))
            startJob(row);
    }
}

void LocalQueue::startJob(int row)
{
    const BatchJob& job = m_jobs.at(row);
    auto running = std::make_unique<Running>();
    running->log.setFileName(job.log);
    // Unbuffered so that each write reaches the file at once, rather than waiting in QFile's
    // buffer.
    if (!running->log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_jobs.setState(row, JobState::Failed,
                        QStringLiteral("could not write the log ") + job.log + QStringLiteral(": ") +
                            running->log.errorString());
        return;
    }
    try {
        // On a throw, the description goes into the log, and the Running entry, with its open log,
        // is destroyed at return.
        running->files = prepareJobFiles(job.problem, m_names, m_plan.setup.tmpDir);
    } catch (const FailureError& error) {
        running->log.write(error.failure().description.toLocal8Bit() + '\n');
        m_jobs.setState(row, JobState::Failed, error.failure().description);
        return;
    }
    running->process = std::make_unique<JobProcess>();
    connect(running->process.get(), &JobProcess::lineWritten, this,
            [this, row](const QString& line) { m_jobs.setLastLine(row, line); });
    // The reference stays valid after the move because the entry lives on the heap. Lambdas
    // capture it, and endJob disconnects them before the entry is destroyed.
    Running& r = *running;
    m_running.emplace(row, std::move(running));

    if (m_plan.cpp.isEmpty()) {
        runEngine(row);
        return;
    }
    m_jobs.setState(row, JobState::Preprocessing, QString());
    connect(r.process.get(), &JobProcess::finished, this, [this, row, &r] {
        // Removes every connection to this object, including this handler, so that the finished
        // handler runEngine adds is the only one. lineWritten must then be connected again.
        r.process->disconnect(this);
        connect(r.process.get(), &JobProcess::lineWritten, this,
                [this, row](const QString& line) { m_jobs.setLastLine(row, line); });
        if (r.stopRequested)
            return endJob(row, JobState::Stopped);
        if (!r.process->error().isEmpty())
            return endJob(row, JobState::Failed, r.process->error());
        try {
            if (!takePreprocessedInput(r.files.preprocessed, r.files.input))
                return endJob(row, JobState::Failed, QStringLiteral("error running Cpp"));
        } catch (const FailureError& error) {
            return endJob(row, JobState::Failed, error.failure().description);
        }
        runEngine(row);
    });
    const CommandLine command = jobPreprocessorCommand(m_plan, r.files);
    r.log.write(command.text().toLocal8Bit() + '\n');
    // Its output is the problem text, preprocessed: the user's alone.
    r.process->start(command, &r.log, true);
}

void LocalQueue::runEngine(int row)
{
    // The entry must exist: this is called only after startJob has emplaced it.
    Running& r = *m_running.at(row);
    m_jobs.setState(row, JobState::Running, QString());
    connect(r.process.get(), &JobProcess::finished, this, [this, row, &r] {
        if (r.stopRequested)
            return endJob(row, JobState::Stopped);
        if (!r.process->error().isEmpty())
            return endJob(row, JobState::Failed, r.process->error());
        // Checked only after a clean exit; an engine that failed is reported by its own error
        // first.
        if (!resultWritten(r.files.result))
            return endJob(row, JobState::Failed, QStringLiteral("the engine wrote no result"));
        try {
            moveFile(r.files.result, m_jobs.at(row).result);
        } catch (const FailureError& error) {
            return endJob(row, JobState::Failed,
                          QStringLiteral("could not move the result: ") + error.failure().description);
        }
        endJob(row, JobState::Done);
    });
    const CommandLine command = jobEngineCommand(m_plan, r.files, m_plan.setup.tmpDir);
    r.log.write(command.text().toLocal8Bit() + '\n');
    r.process->start(command, &r.log);
}

void LocalQueue::endJob(int row, JobState state, const QString& line)
{
    auto found = m_running.find(row);
    // Precondition: row is in m_running. The callers are finished handlers of running entries.
    std::unique_ptr<Running> running = std::move(found->second);
    m_running.erase(found);
    running->files.remove();
    if (!line.isEmpty())
        running->log.write(line.toLocal8Bit() + '\n');
    running->log.close();
    running->process->disconnect(this);
    // The process object is still inside its own signal.
    running->process.release()->deleteLater();
    // The state is set only after the cleanup, and only then is the freed slot refilled.
    m_jobs.setState(row, state, line);
    startWaiting();
    checkFinished();
}

void LocalQueue::stop(int row)
{
    const JobState state = m_jobs.at(row).state;
    if (isFinal(state))
        return;
    const auto found = m_running.find(row);
    // A job not yet started has no process to stop, so it is marked Stopped directly.
    if (found == m_running.end()) {
        m_jobs.setState(row, JobState::Stopped);
        checkFinished();
        return;
    }
    found->second->stopRequested = true;
    // The job ends later, as Stopped, through its finished handler.
    found->second->process->stop();
}

} // namespace kelvane

namespace kelvane {

void LocalQueue::abandon()
{
    // Killed rather than stopped. Each killed job still reaches endJob, which starts nothing
    // because of m_abandoned.
    m_abandoned = true;
    for (auto& [row, running] : m_running) {
        running->stopRequested = true;
        running->process->kill();
    }
}

} // namespace kelvane
