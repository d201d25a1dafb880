/*
 * Runs one batch at a time on this computer or on a Slurm cluster, through a back end that shares
 * this object's job list and temporary names. start checks the request, asks once about existing
 * outputs, then builds a LocalQueue or SlurmQueue, replaces the old back end, loads the jobs and
 * runs the plan. The back end's finished and silence signals are passed on as this object's own.
 * leave and reopen let a cluster batch stay queued and be followed again from its manifest, which
 * the setting "LeftBatch" names in between.
 */
#include "batch/BatchRun.h"

#include "batch/BatchManifest.h"
#include "batch/BatchSettings.h"
#include "batch/LocalQueue.h"
#include "batch/SlurmQueue.h"
#include "core/Dialogs.h"
#include "core/Failure.h"
#include "core/Messages.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {

const QString& batchTitle()
{
    static const QString title = QStringLiteral("Batch Solve");
    return title;
}

BatchRun::BatchRun(Settings& settings, Dialogs& dialogs, TempNames& names, QObject* parent)
    : QObject(parent), m_settings(settings), m_dialogs(dialogs), m_names(names)
{
}

// Back ends are children of this object, but QObject would delete them only after the members are
// gone; deleting here keeps m_jobs alive while the back end is destroyed.
BatchRun::~BatchRun()
{
    // Before the job list it works on goes.
    delete m_backend;
}

bool BatchRun::isActive() const
{
    return m_backend && m_backend->isActive();
}

SlurmQueue* BatchRun::newSlurmQueue(SlurmOptions options)
{
    auto* slurm = new SlurmQueue(m_jobs, m_names, this);
    // Made absolute once here, so later use does not depend on the program's current folder.
    options.workFolder = QFileInfo(options.workFolder).absoluteFilePath();
    slurm->setOptions(options);
    slurm->setPollInterval(m_slurmPoll);
    connect(slurm, &SlurmQueue::silenceChanged, this, &BatchRun::clusterSilenceChanged);
    connect(slurm, &SlurmQueue::manifestFileChanged, this, [this](const QString& file) {
        // A batch whose manifest is gone has nothing left to come back to.
        const QString left = m_settings.text(batchSettings::leftBatch);
        if (!file.isEmpty())
            m_settings.setText(batchSettings::leftBatch, file);
        else if (!left.isEmpty() && !QFileInfo::exists(left))
            m_settings.setText(batchSettings::leftBatch, QString());
    });
    return slurm;
}

void BatchRun::replaceBackend(BatchBackend* backend)
{
    // Read before the old back end is deleted, since the silence comes from it; the empty text
    // then hides the warning.
    const bool wasSilent = !clusterSilence().isEmpty();
    delete m_backend;
    m_backend = backend;
    if (wasSilent)
        Q_EMIT clusterSilenceChanged(QString());
    if (!m_backend)
        return;
    connect(m_backend, &BatchBackend::finished, this, [this] {
        Q_EMIT activeChanged(false);
        Q_EMIT finished();
    });
}

bool BatchRun::start(const BatchRequest& request)
{
    if (isActive())
        return false;
    if (request.problems.isEmpty()) {
        showError(m_dialogs, QStringLiteral("there are no problem files in the list"));
        return false;
    }
    if (!request.resultFolder.isEmpty() && !QFileInfo(request.resultFolder).isDir()) {
        showError(m_dialogs,
                  QStringLiteral("the folder for the results does not exist: ") + request.resultFolder);
        return false;
    }
    QList<BatchJob> jobs = makeJobs(request.problems, request.resultFolder);
    BatchPlan plan;
    if (const QString error = planBatch(request.choices, m_settings, jobs, plan); !error.isEmpty()) {
        showError(m_dialogs, error);
        return false;
    }
    // The working folder and extra options matter only on the cluster, so a local run ignores them
    // even when invalid.
    if (request.onCluster) {
        if (const QString error = checkWritableFolder(request.slurm.workFolder); !error.isEmpty()) {
            showError(m_dialogs, error);
            return false;
        }
        if (const QString error = request.slurm.extraError(); !error.isEmpty()) {
            showError(m_dialogs, QStringLiteral("the extra sbatch options cannot be read: ") + error);
            return false;
        }
    }

    // With 5 existing outputs the question names the count and the first job's file; Yes keeps
    // every job waiting, No marks the 5 skipped, Cancel (the default) starts nothing.
    const QList<int> existing = jobsWithResults(jobs);
    if (!existing.isEmpty()) {
        const QString text =
            QStringLiteral("%1 of the problem files already have a result or a log (the first is %2).\n\n"
                           "Yes replaces them, No skips those problem files, Cancel starts nothing.")
                .arg(existing.size())
                .arg(QDir::toNativeSeparators(existingOutputOf(jobs[existing.first()])));
        const Button answer = m_dialogs.message({batchTitle(),
                                                 MessageIcon::Question,
                                                 text,
                                                 {Button::Yes, Button::No, Button::Cancel},
                                                 Button::Cancel});
        if (answer == Button::Cancel)
            return false;
        applyExistingResults(jobs, answer == Button::Yes ? ExistingResults::Replace : ExistingResults::Skip);
    }

    // The old back end is replaced only here, after every check has passed, so a refused request
    // leaves the previous batch's table as it was.
    if (request.onCluster) {
        SlurmQueue* slurm = newSlurmQueue(request.slurm);
        if (m_keepManifest)
            slurm->keepManifest(plan.options.tail().trimmed());
        replaceBackend(slurm);
    } else {
        auto* local = new LocalQueue(m_jobs, m_names, this);
        if (request.maxJobs > 0)
            local->setMaxJobs(request.maxJobs);
        replaceBackend(local);
    }
    // A successful planBatch, so a reason kept from a reopened batch no longer applies.
    m_planError.clear();
    m_plan = plan;
    m_jobs.setJobs(jobs);
    Q_EMIT activeChanged(true);
    m_backend->run(m_plan);
    return true;
}

void BatchRun::stop(int row)
{
    if (m_backend && row >= 0 && row < m_jobs.size())
        m_backend->stop(row);
}

void BatchRun::stopAll()
{
    if (m_backend)
        m_backend->stopAll();
}

void BatchRun::retryFailed()
{
    if (!m_backend || m_jobs.count(JobState::Failed) == 0)
        return;
    // Set only by reopen when today's choices or programs could not be planned; the jobs then stay
    // failed.
    if (!m_planError.isEmpty()) {
        showError(m_dialogs, m_planError);
        return;
    }
    const bool wasActive = isActive();
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (m_jobs.at(row).state == JobState::Failed)
            m_jobs.setState(row, JobState::Waiting, QStringLiteral(""));
    }
    // Sent only when the batch had ended, so the window is not told twice.
    if (!wasActive)
        Q_EMIT activeChanged(true);
    m_backend->run(m_plan);
}

QString BatchRun::clusterSilence() const
{
    const auto* slurm = qobject_cast<const SlurmQueue*>(m_backend);
    return slurm ? slurm->silence() : QString();
}

void BatchRun::abandon()
{
    // A batch with a manifest is left queued when it can be; otherwise, or when leaving fails, the
    // back end's abandon ends its jobs.
    if (canLeave() && leave().isEmpty())
        return;
    if (m_backend)
        m_backend->abandon();
}

bool BatchRun::canLeave() const
{
    return m_keepManifest && isActive() && qobject_cast<const SlurmQueue*>(m_backend);
}

QString BatchRun::leave()
{
    if (!canLeave())
        return QString();
    auto* slurm = qobject_cast<SlurmQueue*>(m_backend);
    try {
        slurm->leave();
    } catch (const FailureError& error) {
        return QStringLiteral("the jobs cannot be left queued: the batch's manifest cannot be written: ") +
               error.failure().description;
    }
    // The back end is deleted and the table emptied only after the manifest is written; on failure
    // the batch goes on.
    replaceBackend(nullptr);
    m_jobs.setJobs({});
    Q_EMIT activeChanged(false);
    return QString();
}

bool BatchRun::reopen(const QString& file, const SolveChoices& choices)
{
    if (isActive())
        return false;
    BatchManifest manifest;
    try {
        manifest = BatchManifest::read(file);
    } catch (const FailureError& error) {
        showError(m_dialogs, error.failure().description);
        return false;
    }
    QList<BatchJob> jobs;
    jobs.reserve(manifest.jobs.size());
    for (const ManifestJob& job : std::as_const(manifest.jobs))
        jobs << job.job;
    // Retry Failed runs with today's choices and programs; the jobs left queued run as they were submitted.
    m_plan = BatchPlan();
    // A failed plan does not stop reopening: the queued jobs need no plan, and the reason is kept
    // for retryFailed to show.
    m_planError = planBatch(choices, m_settings, jobs, m_plan);
    SlurmQueue* slurm = newSlurmQueue(manifest.options);
    replaceBackend(slurm);
    m_jobs.setJobs(jobs);
    m_settings.setText(batchSettings::leftBatch, QFileInfo(file).absoluteFilePath());
    Q_EMIT activeChanged(true);
    // reattach comes last, once the back end and the jobs are in place.
    slurm->reattach(QFileInfo(file).absoluteFilePath(), manifest);
    return true;
}

} // namespace kelvane
