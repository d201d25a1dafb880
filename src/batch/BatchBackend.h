#pragma once

#include "batch/BatchPlan.h"

#include <QObject>

namespace kelvane {

class JobList;

// Where the jobs of a batch run: this computer or a cluster. A back end takes the waiting jobs of its
// list and moves each to a final state.
class BatchBackend : public QObject
{
    Q_OBJECT

public:
    explicit BatchBackend(JobList& jobs, QObject* parent = nullptr) : QObject(parent), m_jobs(jobs) {}

    // Starts (or queues) every waiting job with the plan; may be called again while jobs run, for jobs
    // made waiting again.
    virtual void run(const BatchPlan& plan) = 0;
    // A waiting job is stopped at once; a running one when its programs have ended.
    virtual void stop(int row) = 0;
    virtual void stopAll();
    // The program is ending: nothing more starts and nothing is waited for.
    virtual void abandon() = 0;
    // Whether any job is not yet in a final state.
    bool isActive() const;

Q_SIGNALS:
    // Every job is in a final state.
    void finished();

protected:
    // Emits finished when nothing is left to do.
    void checkFinished();

    JobList& m_jobs;
};

} // namespace kelvane
