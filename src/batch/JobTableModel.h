#pragma once

#include <QAbstractTableModel>
#include <QTimer>

namespace kelvane {

class JobList;

// The jobs of a batch as the window's table shows them: file, state, the cluster's job id and state,
// elapsed time, the engine's last output line, result file.
class JobTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { File, State, SlurmJob, SlurmState, Elapsed, LastLine, Result, ColumnCount };

    explicit JobTableModel(JobList& jobs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "1:05" for 65 seconds, "1:01:05" past an hour.
    static QString elapsedText(qint64 milliseconds);

private:
    void tick();

    JobList& m_jobs;
    QTimer m_clock; // the elapsed times of running jobs move on
};

} // namespace kelvane
