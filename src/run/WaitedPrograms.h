#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace kelvane {

class ProgramRun;

// The programs a command waits for before it goes on: the preprocessor, the X-server query and the
// tabulator. None of them holds the window; while one runs, the busy pointer shows over the program's
// windows, busyChanged lets the window disable the commands that would interfere, and a RunProgressPanel
// names it with its elapsed time and a Stop button.
class WaitedPrograms : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WaitedPrograms() override;

    // Watches run until it has ended.
    void add(ProgramRun* run);

    bool isBusy() const { return !m_runs.isEmpty(); }
    // The runs in the order they started; the latest last.
    QList<ProgramRun*> runs() const;
    // Stop for every run.
    void stopAll();

Q_SIGNALS:
    void busyChanged(bool busy);
    void runAdded(kelvane::ProgramRun* run);
    void runEnded();

private:
    void remove(ProgramRun* run);

    QList<QPointer<ProgramRun>> m_runs;
};

} // namespace kelvane
