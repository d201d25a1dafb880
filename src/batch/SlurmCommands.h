#pragma once

#include "batch/BatchJob.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane {

struct BatchPlan;
struct JobFiles;
class Settings;

// What the window asks of a cluster, remembered in the settings store.
struct SlurmOptions
{
    QString partition;   // empty: the cluster's default
    QString timeLimit;   // Slurm's forms ("30", "2:00:00", "1-0"); empty: the partition's limit
    QString cpusPerTask; // each typed field: empty leaves Slurm's default
    QString memory;      // "2G", "500M"
    QString account;
    QString qos;
    QString arrayLimit; // tasks of the batch at once; empty: as many as Slurm gives
    QString extra;      // more sbatch options as typed, split into words as a POSIX shell splits them
    QString workFolder; // job scripts and temporary files; must be shared with the nodes

    // The extra options, one argument each; empty when they do not split (see extraError).
    QStringList extraArguments() const;
    // Why the extra options do not split (an unmatched quote); empty when they do.
    QString extraError() const;

    static SlurmOptions read(const Settings& settings);
    void write(Settings& settings) const;
};

// The exit status of a job whose engine ended well but wrote no result.
constexpr int noResultStatus = 3;

// The script a job runs on a node: the same command lines as a solve on this computer (the preprocessor
// when chosen, moving its output onto the input, the engine), every argument quoted, the output appended
// to the job's log; it exits with the engine's exit status, or noResultStatus when the engine wrote no
// result.
QByteArray jobScript(const BatchPlan& plan, const JobFiles& files, const QString& log, const QString& tmpDir);

// sbatch's arguments for a job script; Slurm's own output for the job goes to slurmOutput (a pattern).
// With tasks > 0 the job is an array of that many tasks, 0 to tasks - 1.
QStringList sbatchArguments(const SlurmOptions& options, const QString& jobName, const QString& script,
                            const QString& slurmOutput, int tasks = 0);
// The script of a job array: task i runs the job script named on line i + 1 of the manifest, a file name
// in the working folder (the job's folder).
QByteArray arrayScript(const QString& manifest);
// A file name as sbatch's --output reads it: "%" is written "%%" (a name with a backslash is taken as it is).
QString slurmFilePattern(const QString& file);
// The command line as a user would type it in a shell, for the window: "sbatch --parsable ...".
QString sbatchCommandText(const QStringList& arguments);
// The job id in sbatch --parsable's standard output ("42" or "42;cluster"): the last line that is one, so
// that a submit filter's chatter on standard output does not hide it; empty when there is none.
QString sbatchJobId(const QString& answer);

// A job as squeue or scontrol reports it: the state name ("PENDING") and why it waits ("Priority").
struct SlurmJobState
{
    QString state;
    QString reason;
    // "PENDING (Priority)", "RUNNING", ...
    QString text() const;
};
// The arguments of squeue for the states of the jobs.
QStringList squeueArguments(const QStringList& ids);
// Job id to state from the answer of squeueArguments.
QHash<QString, SlurmJobState> squeueStates(const QString& answer);
// The JobState and Reason of scontrol show job's answer; an empty state when there is none.
SlurmJobState scontrolState(const QString& answer);
// The arguments of scontrol for every record of a job array, one line each.
QStringList scontrolArrayArguments(const QString& arrayId);
// The states of the given tasks of job array arrayId in the answer of scontrolArrayArguments; a task the
// answer does not have is left out. Tasks still pending together are one record with a range of task ids
// ("5-49%4", "1,3,7-9:2"). Empty (std::nullopt) when a record's tasks cannot be read: then the answer says
// nothing about which tasks Slurm has.
std::optional<QHash<int, SlurmJobState>> scontrolTaskStates(const QString& answer, const QString& arrayId,
                                                            const QList<int>& tasks);
// Whether a failed squeue or scontrol said that Slurm does not know the job (any more).
bool slurmForgotJob(const QString& errorOutput);

// What a Slurm state name means for a job: still waiting, running, ended (judged by its result) or
// cancelled.
enum class SlurmPhase { Waiting, Running, Ended, Cancelled };
SlurmPhase slurmPhase(const QString& state);

} // namespace kelvane
