#pragma once

#include "batch/BatchBackend.h"
#include "batch/BatchManifest.h"
#include "batch/JobFiles.h"
#include "batch/SlurmCommands.h"

#include <QHash>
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
    // How long a query of Slurm may take before it counts as unanswered (default 60 s).
    void setCommandTimeout(int milliseconds) { m_commandTimeout = milliseconds; }

    // "Slurm is not answering since HH:MM" while its commands fail; empty while it answers.
    QString silence() const;

    void run(const BatchPlan& plan) override;
    void stop(int row) override;
    // One scancel for each job array that still has jobs.
    void stopAll() override;
    void abandon() override;

    // Keeps the batch's manifest in the working folder (see BatchManifest), so that the jobs can be left
    // queued and followed again: created before the first submission, written again whenever a job
    // changes, removed once every job has ended and been collected. engineOptions are for its reader.
    void keepManifest(const QString& engineOptions);
    // The manifest's file; empty while there is none.
    QString manifestFile() const { return m_manifestFile; }
    // Follows again the jobs of a manifest that an earlier run left; the job list holds its jobs already.
    void reattach(const QString& file, const BatchManifest& manifest);
    // Leaves the jobs queued: the manifest is written now, the names of the jobs' files stay claimed and
    // Slurm is asked nothing more. Throws FailureError when the manifest cannot be written.
    void leave();

Q_SIGNALS:
    // Slurm stopped or started answering (see silence()).
    void silenceChanged(const QString& text);
    // The manifest was created (its file) or removed (empty).
    void manifestFileChanged(const QString& file);

private:
    struct Job
    {
        JobFiles files;
        QString script;      // the task's own script, named in its array's manifest
        QString slurmOutput; // Slurm's own messages for the job, added to its log when it ends
        int submission = 0;
        int task = 0; // its index in the job array
        bool stopRequested = false;
    };

    // One sbatch: a job array whose task i runs the script on line i + 1 of the manifest.
    struct Submission
    {
        QString script;
        QString manifest;
        QString outputBase; // Slurm's output of task i is <outputBase>_i
        QString arrayId;    // once sbatch has answered
        int open = 0;       // its jobs not yet in a final state
    };

    // How a Slurm command went.
    struct Answer
    {
        QString output;
        QString errors;
        bool ended = false; // it ran and ended by itself, in time
        int exitCode = -1;
        bool ok() const { return ended && exitCode == 0; }
    };

    void submitWaiting();
    // Writes the job's files and its task script; false (the job failed) when that is not possible.
    bool prepareJob(int row, const QString& work, Job& job);
    void takeSubmission(int submission, const QString& command, const Answer& answer);
    QList<int> rowsOf(int submission) const;
    void closeSubmission(int submission);
    void poll();
    // One scontrol for each array in unlisted (array id to rows), one after another.
    void askScontrol(std::map<QString, QList<int>> unlisted);
    SlurmJobState forgottenState(int row) const;
    void apply(int row, const SlurmJobState& state);
    void finish(int row, JobState state, const QString& line = QString());
    // Appends Slurm's own messages for the job to its log; the last line of the log.
    QString collectSlurmOutput(int row);
    void cancel(int row);
    int rowOf(const QString& id) const;
    void heard(bool answering);
    // Runs a Slurm command in the background; done gets how it went. A command still running after
    // timeout milliseconds (0: no limit) is killed and counts as unanswered.
    void runCommand(const QString& program, const QStringList& arguments, int timeout,
                    std::function<void(const Answer&)> done);
    BatchManifest manifest() const;
    // Writes the manifest now (throws FailureError); soon, for changes that come in bursts.
    void saveManifest();
    // Creates the manifest in the working folder when there is none yet, and writes it.
    void startManifest(const QString& work);
    // The same with a failure only reported in the program's output: the jobs go on all the same.
    void trySaveManifest();
    void manifestChanged();
    void dropManifest();
    // Every temporary name the jobs still hold.
    QStringList heldNames() const;

    TempNames& m_names;
    SlurmOptions m_options;
    BatchPlan m_plan;
    std::map<int, Job> m_submitted;
    std::map<int, Submission> m_submissions;
    QHash<QString, int> m_rowOfId; // the submitted jobs that Slurm accepted, by task id ("42_7")
    int m_nextSubmission = 0;
    bool m_submitting = false;
    bool m_querying = false;
    QTimer m_poll;
    int m_commandTimeout = 60000;
    qint64 m_silentSince = 0; // milliseconds since the epoch; 0 while Slurm answers
    bool m_keepManifest = false;
    QString m_engineOptions;
    QString m_manifestFile;
    QTimer m_save;
};

} // namespace kelvane
