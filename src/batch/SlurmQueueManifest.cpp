// The part of the Slurm queue that lets a batch outlive the program: its manifest, leaving the jobs queued
// and following them again.
#include "batch/SlurmQueue.h"

#include "core/Failure.h"
#include "core/FileMove.h"
#include "run/TempNames.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace kelvane {

// Calling it again changes nothing: the first engine options stay, and the signal is connected
// only once, so each job change calls manifestChanged only once.
void SlurmQueue::keepManifest(const QString& engineOptions)
{
    if (m_keepManifest)
        return;
    m_keepManifest = true;
    m_engineOptions = engineOptions;
    connect(&m_jobs, &JobList::stateChanged, this, &SlurmQueue::manifestChanged);
}

// Builds a snapshot of the batch, with every submission and one entry per row of the job list, in
// row order. A row that was never submitted keeps only its job and leaves the submission fields at
// their defaults, so a reader can match entries to rows by index.
BatchManifest SlurmQueue::manifest() const
{
    BatchManifest manifest;
    manifest.options = m_options;
    manifest.engineOptions = m_engineOptions;
    for (const auto& [number, submission] : m_submissions) {
        manifest.submissions << ManifestSubmission{number, submission.script, submission.manifest,
                                                   submission.outputBase, submission.arrayId};
    }
    manifest.jobs.reserve(m_jobs.size());
    for (int row = 0; row < m_jobs.size(); ++row) {
        ManifestJob job;
        job.job = m_jobs.at(row);
        if (const auto found = m_submitted.find(row); found != m_submitted.end()) {
            const Job& submitted = found->second;
            job.submission = submitted.submission;
            job.task = submitted.task;
            job.input = submitted.files.input;
            job.preprocessed = submitted.files.preprocessed;
            job.engineResult = submitted.files.result;
            job.script = submitted.script;
            job.slurmOutput = submitted.slurmOutput;
            job.stopRequested = submitted.stopRequested;
        }
        manifest.jobs << job;
    }
    return manifest;
}

void SlurmQueue::saveManifest()
{
    // Stopping the timer drops any pending delayed write, since this write already holds the
    // latest state.
    m_save.stop();
    // keepManifest alone creates no file, so until startManifest or leave gives one, there is
    // nothing to write.
    if (m_manifestFile.isEmpty())
        return;
    manifest().write(m_manifestFile);
}

void SlurmQueue::startManifest(const QString& work)
{
    // A failed creation is only logged: the batch goes on without a manifest, no signal is sent,
    // and a later call tries again because the name is still empty.
    if (m_manifestFile.isEmpty()) {
        try {
            m_manifestFile = createManifestFile(work);
        } catch (const FailureError& error) {
            qWarning("Kelvane: could not create a batch manifest: %s",
                     qPrintable(error.failure().description));
            return;
        }
        Q_EMIT manifestFileChanged(m_manifestFile);
    }
    trySaveManifest();
}

void SlurmQueue::trySaveManifest()
{
    try {
        saveManifest();
    } catch (const FailureError& error) {
        qWarning("Kelvane: could not write the batch manifest: %s", qPrintable(error.failure().description));
    }
}

void SlurmQueue::manifestChanged()
{
    // Many jobs change at once (a poll, Stop All): one write for them all.
    if (m_keepManifest && !m_manifestFile.isEmpty())
        m_save.start();
}

// The timer is stopped first so that no delayed write follows the removal.
void SlurmQueue::dropManifest()
{
    m_save.stop();
    if (m_manifestFile.isEmpty())
        return;
    removeFileQuietly(m_manifestFile);
    m_manifestFile.clear();
    Q_EMIT manifestFileChanged(QString());
}

// Lists the file names held by every submitted job and every submission, so that leave can have
// m_names keep them reserved.
QStringList SlurmQueue::heldNames() const
{
    QStringList names;
    for (const auto& [row, job] : m_submitted)
        names << job.files.input << job.files.preprocessed << job.files.result << job.script;
    for (const auto& [number, submission] : m_submissions)
        names << submission.script << submission.manifest << submission.outputBase;
    return names;
}

void SlurmQueue::leave()
{
    // Until the manifest is written the batch goes on here as before.
    if (m_manifestFile.isEmpty()) {
        // createManifestFile and saveManifest may throw. They come before any state is cleared, so
        // a failure leaves the queue following its jobs as before.
        m_manifestFile = createManifestFile(QFileInfo(m_options.workFolder).absoluteFilePath());
        Q_EMIT manifestFileChanged(m_manifestFile);
    }
    saveManifest();
    // With polling stopped, Slurm is asked nothing more about these jobs.
    m_poll.stop();
    // The jobs' files stay theirs after this run: no other batch may take their names meanwhile.
    m_names.keep(heldNames());
    // A scancel under way ends with this queue: the stops asked for are asked again, on their own.
    QStringList stopped;
    for (const auto& [row, job] : m_submitted) {
        if (job.stopRequested && !m_jobs.at(row).slurmId.isEmpty())
            stopped << m_jobs.at(row).slurmId;
    }
    // startDetached lets the scancel process outlive this queue and its QProcess objects.
    if (!stopped.isEmpty())
        QProcess::startDetached(QStringLiteral("scancel"), stopped);
    // Once the jobs and the manifest name are forgotten, later job changes no longer write the
    // manifest and dropManifest cannot remove it. The file stays on disk for reattach.
    m_submitted.clear();
    m_submissions.clear();
    m_rowOfId.clear();
    m_manifestFile.clear();
}

// Rebuilds the queue from a manifest left by leave. Options come from the manifest, unfinished
// jobs are rebuilt first and their submissions after, and polling resumes while any job is
// followed.
void SlurmQueue::reattach(const QString& file, const BatchManifest& manifest)
{
    m_options = manifest.options;
    keepManifest(manifest.engineOptions);
    m_manifestFile = file;
    std::map<int, int> open;
    // Only rows present in both the manifest and the job list are taken; extra entries on either
    // side are ignored.
    for (int row = 0; row < int(manifest.jobs.size()) && row < m_jobs.size(); ++row) {
        const ManifestJob& left = manifest.jobs[row];
        if (isFinal(left.job.state))
            continue;
        const auto submission =
            std::find_if(manifest.submissions.cbegin(), manifest.submissions.cend(),
                         [&left](const ManifestSubmission& s) { return s.number == left.submission; });
        // A job whose submission number is missing from the manifest had not been submitted, so it
        // is marked Stopped.
        if (submission == manifest.submissions.cend()) {
            m_jobs.setState(row, JobState::Stopped,
                            QStringLiteral("not submitted before the batch was left"));
            continue;
        }
        if (submission->arrayId.isEmpty()) {
            // sbatch had not answered: Slurm may run it, so its files stay.
            m_jobs.setState(row, JobState::Failed,
                            QStringLiteral("Slurm's job id was not known when the batch was left"));
            continue;
        }
        // The job is rebuilt field by field from its entry, and its names are handed to m_names
        // with adopt.
        Job job;
        job.files.input = left.input;
        job.files.preprocessed = left.preprocessed;
        job.files.result = left.engineResult;
        job.files.names = &m_names;
        job.script = left.script;
        job.slurmOutput = left.slurmOutput;
        job.submission = left.submission;
        job.task = left.task;
        job.stopRequested = left.stopRequested;
        m_names.adopt({job.files.input, job.files.preprocessed, job.files.result, job.script});
        m_submitted.emplace(row, job);
        // A job without a Slurm id is still followed but is not entered in m_rowOfId, so it cannot
        // be found there by task id.
        if (!left.job.slurmId.isEmpty())
            m_rowOfId.insert(left.job.slurmId, row);
        // Counts the unfinished jobs of each submission. For example, three rebuilt jobs of
        // submission 2 give open[2] = 3, which becomes that submission's open count below.
        ++open[left.submission];
    }
    for (const ManifestSubmission& left : manifest.submissions) {
        Submission submission;
        submission.script = left.script;
        submission.manifest = left.taskList;
        submission.outputBase = left.outputBase;
        submission.arrayId = left.arrayId;
        // operator[] gives 0 for a submission none of whose jobs was rebuilt.
        submission.open = open[left.number];
        m_names.adopt({submission.script, submission.manifest, submission.outputBase});
        m_submissions.emplace(left.number, submission);
        // New numbers start above every number in the manifest: numbers 0 and 3 give 4, so a later
        // submission cannot reuse one.
        m_nextSubmission = std::max(m_nextSubmission, left.number + 1);
        // Its files go now when none of its jobs is left, and when its last job ends otherwise; one
        // whose id never came keeps them.
        if (submission.open == 0 && !submission.arrayId.isEmpty())
            closeSubmission(left.number);
    }
    // Schedules a write even when no state changed above, so the manifest matches the rebuilt
    // queue.
    manifestChanged();
    checkFinished();
    if (!m_submitted.empty()) {
        // Polls at once instead of waiting a full interval.
        m_poll.start();
        poll();
    }
}

} // namespace kelvane
