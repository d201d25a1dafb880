#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace kelvane {

enum class JobState { Waiting, Preprocessing, Running, Done, Failed, Stopped, Skipped };

// "waiting", "running", ...: the state as the job table shows it.
QString stateText(JobState state);
// Done, failed, stopped or skipped: nothing more happens to the job until it is retried.
bool isFinal(JobState state);

// One problem file of a batch and what has become of it.
struct BatchJob
{
    QString problem; // the problem file
    QString result;  // where its result goes
    QString log;     // the preprocessor's and engine's output, beside the result
    JobState state = JobState::Waiting;
    QString lastLine;     // the engine's last output line, or why the job failed
    qint64 startedAt = 0; // milliseconds since the epoch; 0 before the job has started
    qint64 endedAt = 0;   // 0 while it runs
    QString slurmId;      // the cluster's job id, once submitted
    QString slurmState;   // the state the cluster last reported ("PENDING (Priority)"), as it names it

    // Milliseconds from start to end (to now while it runs); 0 before it starts.
    qint64 elapsed(qint64 now) const;
};

// The jobs of a batch. Back ends change jobs only through it, so the table and the tests see every change.
class JobList : public QObject
{
    Q_OBJECT

public:
    explicit JobList(QObject* parent = nullptr) : QObject(parent) {}

    void setJobs(QList<BatchJob> jobs);
    const QList<BatchJob>& jobs() const { return m_jobs; }
    const BatchJob& at(int row) const { return m_jobs.at(row); }
    int size() const { return int(m_jobs.size()); }
    int count(JobState state) const;
    // Jobs in a final state.
    int finishedCount() const;

    // A new state; the start and end times follow it.
    void setState(int row, JobState state, const QString& lastLine = QString());
    void setLastLine(int row, const QString& line);
    void setSlurmId(int row, const QString& id);
    void setSlurmState(int row, const QString& state);

Q_SIGNALS:
    void jobChanged(int row);
    void stateChanged(int row, kelvane::JobState state);
    void reset();

private:
    QList<BatchJob> m_jobs;
};

} // namespace kelvane
