#pragma once

#include "batch/BatchJob.h"
#include "batch/BatchPlan.h"
#include "batch/SlurmCommands.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace kelvane {

class BatchBackend;
class Dialogs;
class Settings;
class SlurmQueue;
class TempNames;

// What the Batch Solve window holds when Start is pressed, as plain values.
struct BatchRequest
{
    QStringList problems;
    QString resultFolder; // empty: beside each problem file
    SolveChoices choices;
    bool onCluster = false;
    int maxJobs = 0; // jobs at once on this computer; 0 is the number of cores
    SlurmOptions slurm;
};

// One batch at a time: checks a request, asks once about results that exist, runs the jobs on this computer
// or on the cluster, and stops or retries them.
class BatchRun : public QObject
{
    Q_OBJECT

public:
    BatchRun(Settings& settings, Dialogs& dialogs, TempNames& names, QObject* parent = nullptr);
    ~BatchRun() override;

    JobList& jobs() { return m_jobs; }
    bool isActive() const;

    // Starts a batch; false (after a message, or silently when the user cancels) when nothing started.
    bool start(const BatchRequest& request);
    void stop(int row);
    void stopAll();
    // Failed jobs wait again and run with the batch's options.
    void retryFailed();
    // The program is ending: nothing more starts, the running programs are killed, cluster jobs cancelled
    // (a batch that keeps its manifest is left queued instead).
    void abandon();

    // Batches on the cluster keep a manifest in the working folder (the Batch Solve window's do), so that
    // they can be left queued and opened again; the setting "LeftBatch" names the last one.
    void setKeepManifest(bool keep) { m_keepManifest = keep; }
    // Whether the batch runs on the cluster with a manifest, and so can be left queued.
    bool canLeave() const;
    // Leaves the cluster's jobs queued and forgets them here; an empty text when done, otherwise why the
    // batch could not be left (it goes on).
    QString leave();
    // Follows again the batch of a manifest, with the Solution Control choices for Retry Failed; false
    // after a message when the manifest cannot be read.
    bool reopen(const QString& manifest, const SolveChoices& choices);

    // "Slurm is not answering since HH:MM" while the cluster's commands fail; empty otherwise.
    QString clusterSilence() const;
    // How often the cluster's states are read, for tests (default 2 s).
    void setSlurmPollInterval(int milliseconds) { m_slurmPoll = milliseconds; }

Q_SIGNALS:
    void finished();
    void activeChanged(bool active);
    void clusterSilenceChanged(const QString& text);

private:
    // A new Slurm back end, in place of the one there was.
    SlurmQueue* newSlurmQueue(SlurmOptions options);
    void replaceBackend(BatchBackend* backend);

    Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_names;
    JobList m_jobs;
    BatchPlan m_plan;
    BatchBackend* m_backend = nullptr;
    int m_slurmPoll = 2000;
    bool m_keepManifest = false;
    QString m_planError; // why a reopened batch has no plan for Retry Failed
};

// "Batch Solve": the title of the window and of its messages.
const QString& batchTitle();

} // namespace kelvane
