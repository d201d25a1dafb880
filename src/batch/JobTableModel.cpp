/*
 * Shows the batch's JobList as a read-only table. A list reset rebuilds the whole model and a job
 * change refreshes its row. A one-second timer also refreshes the Elapsed cell of running or
 * preprocessing jobs, whose time moves without any job signal. Each cell's text is worked out on
 * every data call from the BatchJob at that row.
 */
#include "batch/JobTableModel.h"

#include "batch/BatchJob.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace kelvane {

JobTableModel::JobTableModel(JobList& jobs, QObject* parent) : QAbstractTableModel(parent), m_jobs(jobs)
{
    connect(&jobs, &JobList::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&jobs, &JobList::jobChanged, this,
            [this](int row) { Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &JobTableModel::tick);
    m_clock.start();
}

int JobTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the root has rows.
    return parent.isValid() ? 0 : m_jobs.size();
}

int JobTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// For example, 3725000 ms is 3725 s: minutes (3725/60)%60 = 2 and seconds 5 give "2:05". From 3600
// s on, hours go in front and the minutes are padded, giving "1:02:05".
QString JobTableModel::elapsedText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg((seconds / 60) % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return minutesAndSeconds;
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600)
        .arg(minutesAndSeconds.rightJustified(5, QLatin1Char('0')));
}

QVariant JobTableModel::data(const QModelIndex& index, int role) const
{
    // A row past the end of the list yields an empty value.
    if (!index.isValid() || index.row() >= m_jobs.size())
        return QVariant();
    const BatchJob& job = m_jobs.at(index.row());
    // Only the File and Last output columns have tooltips.
    if (role == Qt::ToolTipRole) {
        if (index.column() == File)
            return QDir::toNativeSeparators(job.problem);
        if (index.column() == LastLine)
            return job.lastLine;
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case File:
        return QFileInfo(job.problem).fileName();
    case State:
        return stateText(job.state);
    case SlurmJob:
        return job.slurmId;
    case SlurmState:
        return job.slurmState;
    case Elapsed:
        // Jobs that never started show nothing; others are measured up to the current time, which
        // is why tick keeps asking views to redraw this cell.
        return job.startedAt ? elapsedText(job.elapsed(QDateTime::currentMSecsSinceEpoch())) : QString();
    case LastLine:
        return job.lastLine;
    case Result:
        return QDir::toNativeSeparators(job.result);
    }
    return QVariant();
}

QVariant JobTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case File:
        return QStringLiteral("File");
    case State:
        return QStringLiteral("State");
    case SlurmJob:
        return QStringLiteral("Slurm job");
    case SlurmState:
        return QStringLiteral("Slurm state");
    case Elapsed:
        return QStringLiteral("Elapsed");
    case LastLine:
        return QStringLiteral("Last output");
    case Result:
        return QStringLiteral("Result");
    }
    return QVariant();
}

void JobTableModel::tick()
{
    for (int row = 0; row < m_jobs.size(); ++row) {
        const JobState state = m_jobs.at(row).state;
        // Only the Elapsed cell and the display role are announced, so the other columns aren't
        // redrawn each second.
        if (state == JobState::Running || state == JobState::Preprocessing)
            Q_EMIT dataChanged(index(row, Elapsed), index(row, Elapsed), {Qt::DisplayRole});
    }
}

} // namespace kelvane
