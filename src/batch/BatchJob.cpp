/*
 * Names the job states, tells the final ones apart and keeps the batch's jobs, whose every change
 * passes through JobList's setters. These keep the times consistent and emit jobChanged so a view
 * can repaint the row; setState also emits stateChanged, and setJobs replaces the list and emits
 * reset.
 */
#include "batch/BatchJob.h"

#include <QDateTime>

namespace kelvane {

QString stateText(JobState state)
{
    switch (state) {
    case JobState::Waiting:
        return QStringLiteral("waiting");
    case JobState::Preprocessing:
        return QStringLiteral("preprocessing");
    case JobState::Running:
        return QStringLiteral("running");
    case JobState::Done:
        return QStringLiteral("done");
    case JobState::Failed:
        return QStringLiteral("failed");
    case JobState::Stopped:
        return QStringLiteral("stopped");
    case JobState::Skipped:
        return QStringLiteral("skipped");
    }
    return QString();
}

bool isFinal(JobState state)
{
    return state == JobState::Done || state == JobState::Failed || state == JobState::Stopped ||
           state == JobState::Skipped;
}

qint64 BatchJob::elapsed(qint64 now) const
{
    // E.g. started at 1000 and not ended gives now - 1000; ended at 3000 gives 2000.
    if (startedAt == 0)
        return 0;
    return (endedAt ? endedAt : now) - startedAt;
}

void JobList::setJobs(QList<BatchJob> jobs)
{
    m_jobs = std::move(jobs);
    Q_EMIT reset();
}

int JobList::count(JobState state) const
{
    return int(std::count_if(m_jobs.cbegin(), m_jobs.cend(),
                             [state](const BatchJob& j) { return j.state == state; }));
}

int JobList::finishedCount() const
{
    return int(
        std::count_if(m_jobs.cbegin(), m_jobs.cend(), [](const BatchJob& j) { return isFinal(j.state); }));
}

void JobList::setState(int row, JobState state, const QString& lastLine)
{
    BatchJob& job = m_jobs[row];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Waiting again clears the times and the cluster's id and state, so a retried job starts
    // afresh.
    if (state == JobState::Waiting) {
        job.startedAt = job.endedAt = 0;
        job.slurmId.clear();
        job.slurmState.clear();
    } else if (job.startedAt == 0 && state != JobState::Skipped) {
        job.startedAt = now;
    }
    if (isFinal(state) && job.startedAt)
        job.endedAt = now;
    job.state = state;
    // A null lastLine keeps the old one; an empty non-null one clears it.
    if (!lastLine.isNull())
        job.lastLine = lastLine;
    Q_EMIT jobChanged(row);
    Q_EMIT stateChanged(row, state);
}

void JobList::setLastLine(int row, const QString& line)
{
    // No signal when nothing changes.
    if (m_jobs[row].lastLine == line)
        return;
    m_jobs[row].lastLine = line;
    Q_EMIT jobChanged(row);
}

void JobList::setSlurmId(int row, const QString& id)
{
    m_jobs[row].slurmId = id;
    Q_EMIT jobChanged(row);
}

} // namespace kelvane

namespace kelvane {

void JobList::setSlurmState(int row, const QString& state)
{
    if (m_jobs[row].slurmState == state)
        return;
    m_jobs[row].slurmState = state;
    Q_EMIT jobChanged(row);
}

} // namespace kelvane
