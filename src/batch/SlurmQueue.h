#pragma once

#include "batch/BatchBackend.h"
#include "batch/JobFiles.h"
#include "batch/SlurmCommands.h"

#include <QPointer>
#include <QTimer>
#include <map>

namespace kelvane {

class ProgramRun;
class TempNames;

// Runs the jobs on a Slurm cluster: each job a batch job submitted with sbatch, its state read with squeue
// (scontrol show job once squeue no longer knows it), stopped with scancel. The job script runs the same
// command lines as a solve on this computer; when the job has ended, its result is moved to its place here,
// as a solve moves it.
class SlurmQueue : public BatchBackend
{
    Q_OBJECT

public:
    SlurmQueue(JobList& jobs, TempNames& names, QObject* parent = nullptr);
    ~SlurmQueue() override;

    // Whether sbatch is on the PATH.
    static bool available();

    void setOptions(const SlurmOptions& options) { m_options = options; }
    // How often the states are read (default 2 s).
    void setPollInterval(int milliseconds) { m_poll.setInterval(milliseconds); }

    void run(const BatchPlan& plan) override;
    void stop(int row) override;
    void abandon() override;

private:
    struct Job
    {
        JobFiles files;
        QString script;
        bool stopRequested = false;
    };

    void submitNext();
    void takeSubmission(int row, const QString& answer, bool failed);
    void poll();
    void askScontrol(QStringList ids);
    void apply(int row, const QString& state);
    void finish(int row, JobState state, const QString& line = QString());
    void cancel(int row);
    int rowOf(const QString& id) const;
    // Runs a Slurm command in the background; done gets its output and whether it failed to start.
    void runCommand(const QString& program, const QStringList& arguments,
                    std::function<void(const QString& output, bool failed)> done);

    TempNames& m_names;
    SlurmOptions m_options;
    BatchPlan m_plan;
    std::map<int, Job> m_submitted;
    bool m_submitting = false;
    bool m_querying = false;
    QTimer m_poll;
};

} // namespace kelvane
