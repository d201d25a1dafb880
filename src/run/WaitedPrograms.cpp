#include "run/WaitedPrograms.h"

#include "run/ProgramRun.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvane {

WaitedPrograms::~WaitedPrograms()
{
    if (isBusy())
        QGuiApplication::restoreOverrideCursor();
}

void WaitedPrograms::add(ProgramRun* run)
{
    if (!run)
        return;
    const bool wasBusy = isBusy();
    m_runs.append(run);
    connect(run, &ProgramRun::ended, this, [this, run] { remove(run); });
    // A run destroyed without ending (its owner went) must not leave the pointer busy.
    connect(run, &QObject::destroyed, this, [this, run] { remove(run); });
    if (!wasBusy) {
        // The program's windows stay usable: the pointer that says "working in the background".
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        Q_EMIT busyChanged(true);
    }
    Q_EMIT runAdded(run);
}

QList<ProgramRun*> WaitedPrograms::runs() const
{
    QList<ProgramRun*> result;
    for (const auto& run : m_runs) {
        if (run)
            result << run.data();
    }
    return result;
}

void WaitedPrograms::stopAll()
{
    for (ProgramRun* run : runs())
        run->stop();
}

void WaitedPrograms::remove(ProgramRun* run)
{
    const auto found = std::find_if(m_runs.begin(), m_runs.end(),
                                    [run](const QPointer<ProgramRun>& held) { return held.data() == run; });
    // A QPointer to a run being destroyed is already null: drop every null entry as well.
    const qsizetype before = m_runs.size();
    if (found != m_runs.end())
        m_runs.erase(found);
    m_runs.removeIf([](const QPointer<ProgramRun>& held) { return held.isNull(); });
    if (m_runs.size() == before)
        return;
    Q_EMIT runEnded();
    if (!isBusy()) {
        QGuiApplication::restoreOverrideCursor();
        Q_EMIT busyChanged(false);
    }
}

} // namespace kelvane
