#pragma once

#include "batch/BatchJob.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kelvane {

struct BatchPlan;
struct JobFiles;
class Settings;

// What the window asks of a cluster, remembered in the settings store.
struct SlurmOptions
{
    QString partition;  // empty: the cluster's default
    QString timeLimit;  // Slurm's forms ("30", "2:00:00", "1-0"); empty: the partition's limit
    QString extra;      // more sbatch options as typed: blanks separate them, double quotes group
    QString workFolder; // job scripts and temporary files; must be shared with the nodes

    // The extra options, one argument each.
    QStringList extraArguments() const;

    static SlurmOptions read(const Settings& settings);
    void write(Settings& settings) const;
};

// The script a job runs on a node: the same command lines as a solve on this computer (the preprocessor
// when chosen, moving its output onto the input, the engine), every argument quoted, the output appended
// to the job's log.
QByteArray jobScript(const BatchPlan& plan, const JobFiles& files, const QString& log, const QString& tmpDir);

// sbatch's arguments for a job script.
QStringList sbatchArguments(const SlurmOptions& options, const QString& jobName, const QString& script);
// The job id in sbatch --parsable's answer ("42" or "42;cluster"); empty when there is none.
QString sbatchJobId(const QString& answer);

// Job id to state name ("RUNNING") from squeue -h -o "%i %T".
QHash<QString, QString> squeueStates(const QString& answer);
// The JobState of scontrol show job's answer; empty when there is none.
QString scontrolState(const QString& answer);

// What a Slurm state name means for a job: still waiting, running, ended (judged by its result) or
// cancelled.
enum class SlurmPhase { Waiting, Running, Ended, Cancelled };
SlurmPhase slurmPhase(const QString& state);

} // namespace kelvane
