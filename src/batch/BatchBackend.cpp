#include "batch/BatchBackend.h"

#include "batch/BatchJob.h"

namespace kelvane {

void BatchBackend::stopAll()
{
    // Waiting jobs first, so that no job starts in a slot that a stopped job frees.
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (m_jobs.at(row).state == JobState::Waiting)
            stop(row);
    }
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (!isFinal(m_jobs.at(row).state))
            stop(row);
    }
}

bool BatchBackend::isActive() const
{
    return m_jobs.finishedCount() < m_jobs.size();
}

void BatchBackend::checkFinished()
{
    if (!isActive())
        Q_EMIT finished();
}

} // namespace kelvane
