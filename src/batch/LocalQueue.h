#pragma once

#include "batch/BatchBackend.h"

#include <map>
#include <memory>

namespace kelvane {

class JobProcess;
class TempNames;

// Runs the jobs on this computer, at most a given number at once, each as the editor's solve runs a
// problem: the preprocessor when chosen, then the engine; the result moved to its place when the engine
// has written it.
class LocalQueue : public BatchBackend
{
    Q_OBJECT

public:
    LocalQueue(JobList& jobs, TempNames& names, QObject* parent = nullptr);
    ~LocalQueue() override;

    // At most this many jobs at once (at least one); the default is the number of processor cores.
    void setMaxJobs(int count);
    int maxJobs() const { return m_maxJobs; }
    static int defaultMaxJobs();

    void run(const BatchPlan& plan) override;
    void stop(int row) override;
    void abandon() override;

private:
    struct Running;
    void startWaiting();
    void startJob(int row);
    void runEngine(int row);
    void endJob(int row, JobState state, const QString& line = QString());

    TempNames& m_names;
    BatchPlan m_plan;
    bool m_planned = false;
    bool m_abandoned = false;
    int m_maxJobs;
    std::map<int, std::unique_ptr<Running>> m_running;
};

} // namespace kelvane
