#pragma once

#include "batch/BatchJob.h"
#include "batch/SlurmCommands.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kelvane {

// A job array submitted for a batch: its script, the list of task scripts it picks from, where Slurm's own
// output of its tasks goes, and its id once sbatch has answered.
struct ManifestSubmission
{
    int number = 0;
    QString script;
    QString taskList;
    QString outputBase;
    QString arrayId;
};

// One problem file of the batch: what the table shows, and the files the job has in the working folder.
struct ManifestJob
{
    BatchJob job;
    int submission = -1; // the number of its submission; -1 when it was not submitted
    int task = 0;        // its index in the job array
    QString input;
    QString preprocessed;
    QString engineResult; // where the engine writes the result, before it is moved to job.result
    QString script;
    QString slurmOutput;
    bool stopRequested = false;
};

// What a batch on Slurm keeps in its working folder, so that Batch Solve can follow its jobs again after
// it has been closed: the options, the job arrays and every job. A plain text a person can read:
//
//   Kelvane batch 1
//   [batch]
//   partition=short
//   [submission 0]
//   array-job=4711
//   [job 0]
//   problem=/home/ann/cases/mooring 1.cab
//   state=waiting
//
// Values are written as they are, a backslash as "\\", a line break as "\n" and a carriage return as "\r".
struct BatchManifest
{
    SlurmOptions options;
    QString engineOptions; // the engine's options, for the reader
    QList<ManifestSubmission> submissions;
    QList<ManifestJob> jobs;

    QByteArray toText() const;
    // Throws FailureError with a message that names the line, for a text that is not a manifest.
    static BatchManifest parse(const QByteArray& text);
    // Reads and checks a manifest: its temporary files must lie in its own folder (they are deleted when
    // the jobs end). Throws FailureError with a message for the user.
    static BatchManifest read(const QString& file);
    // Replaces the file safely with the manifest. Throws FailureError.
    void write(const QString& file) const;
};

// The name of a new manifest in the folder, "kelvane-batch-N.txt" with the first N free; the file is
// created empty, for this batch alone. Throws FailureError.
QString createManifestFile(const QString& folder);
// The manifests in a folder, by name.
QStringList manifestsIn(const QString& folder);

} // namespace kelvane
