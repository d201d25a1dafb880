#include "batch/BatchRun.h"

#include "batch/LocalQueue.h"
#include "batch/SlurmQueue.h"
#include "core/Dialogs.h"
#include "core/Messages.h"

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

BatchRun::~BatchRun() = default;

bool BatchRun::isActive() const
{
    return m_backend && m_backend->isActive();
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

    const bool wasSilent = !clusterSilence().isEmpty();
    delete m_backend;
    m_backend = nullptr;
    if (wasSilent)
        Q_EMIT clusterSilenceChanged(QString());
    if (request.onCluster) {
        auto* slurm = new SlurmQueue(m_jobs, m_names, this);
        SlurmOptions options = request.slurm;
        options.workFolder = QFileInfo(options.workFolder).absoluteFilePath();
        slurm->setOptions(options);
        slurm->setPollInterval(m_slurmPoll);
        connect(slurm, &SlurmQueue::silenceChanged, this, &BatchRun::clusterSilenceChanged);
        m_backend = slurm;
    } else {
        auto* local = new LocalQueue(m_jobs, m_names, this);
        if (request.maxJobs > 0)
            local->setMaxJobs(request.maxJobs);
        m_backend = local;
    }
    connect(m_backend, &BatchBackend::finished, this, [this] {
        Q_EMIT activeChanged(false);
        Q_EMIT finished();
    });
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
    const bool wasActive = isActive();
    for (int row = 0; row < m_jobs.size(); ++row) {
        if (m_jobs.at(row).state == JobState::Failed)
            m_jobs.setState(row, JobState::Waiting, QStringLiteral(""));
    }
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
    if (m_backend)
        m_backend->abandon();
}

} // namespace kelvane
