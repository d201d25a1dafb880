/*
 * Keeps the recent-file list and reads and writes it under the keys File1 onward of the settings'
 * recent group.
 */
#include "core/RecentFileList.h"

#include "core/Settings.h"

namespace kelvane {

namespace {
QString key(int position)
{
    return QStringLiteral("File") + QString::number(position);
}
} // namespace

bool RecentFileList::add(const QString& name)
{
    if (m_entries.contains(name))
        return false;
    m_entries.prepend(name);
    // A single prepend can put at most one entry over the limit, so dropping the last one is
    // enough.
    if (m_entries.size() > maxCount)
        m_entries.removeLast();
    return true;
}

void RecentFileList::load(const Settings& settings)
{
    QStringList run;
    for (int i = 1; i <= maxCount; ++i) {
        const QString value = settings.read(Settings::recent, key(i), QString());
        if (value.isEmpty())
            break;
        run << value;
    }
    // Adding from the oldest leaves File1 at the head; a duplicate in the settings is skipped by
    // add.
    for (auto it = run.crbegin(); it != run.crend(); ++it)
        add(*it);
}

void RecentFileList::save(Settings& settings) const
{
    for (int i = 0; i < count(); ++i)
        settings.write(Settings::recent, key(i + 1), m_entries.at(i));
}

} // namespace kelvane
