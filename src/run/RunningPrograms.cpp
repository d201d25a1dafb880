/*
 * Keeps a list of waited-for runs, each with a display name and a stop mode. Every added run
 * removes itself when it finishes, fails to start or is destroyed, and changed is emitted whenever
 * the list grows or shrinks. The queries count only runs whose pointer is live and that still
 * report running.
 */
#include "run/RunningPrograms.h"

#include "run/ProgramRun.h"

#include <algorithm>

namespace kelvane {

namespace {
bool isRunning(const ProgramRun* run)
{
    return run && run->isRunning();
}
} // namespace

RunningPrograms::RunningPrograms(QObject* parent) : QObject(parent) {}

// Disconnects before m_entries is destroyed, so no later signal of a run reaches forget on a
// half-destroyed list.
RunningPrograms::~RunningPrograms()
{
    for (const Entry& entry : m_entries) {
        if (entry.run)
            disconnect(entry.run, nullptr, this, nullptr);
    }
}

void RunningPrograms::add(ProgramRun& run, const QString& name, Stop stop)
{
    ProgramRun* const added = &run;
    m_entries.push_back({added, name.isEmpty() ? run.displayName() : name, stop});
    connect(added, &ProgramRun::finished, this, [this, added] { forget(added); });
    connect(added, &ProgramRun::failedToStart, this, [this, added] { forget(added); });
    connect(added, &QObject::destroyed, this, [this, added] { forget(added); });
    Q_EMIT changed();
}

void RunningPrograms::forget(const ProgramRun* run)
{
    // Entries whose run is already gone are swept out together with the one named, and changed is
    // emitted only when something was removed.
    const auto end = std::remove_if(m_entries.begin(), m_entries.end(),
                                    [run](const Entry& entry) { return !entry.run || entry.run == run; });
    if (end == m_entries.end())
        return;
    m_entries.erase(end, m_entries.end());
    Q_EMIT changed();
}

bool RunningPrograms::anyRunning() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [](const Entry& entry) { return isRunning(entry.run); });
}

bool RunningPrograms::anyToAskAbout() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry& entry) {
        return entry.stop == Stop::AfterAsking && isRunning(entry.run);
    });
}

QStringList RunningPrograms::names() const
{
    QStringList result;
    for (const Entry& entry : m_entries) {
        if (isRunning(entry.run))
            result << entry.name;
    }
    return result;
}

void RunningPrograms::stopAll()
{
    if (!anyRunning())
        return;
    Q_EMIT aboutToStop();
    // The loop walks a copy, so a forget reached while the kills run cannot invalidate it.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (isRunning(entry.run))
            entry.run->kill();
    }
}

} // namespace kelvane
