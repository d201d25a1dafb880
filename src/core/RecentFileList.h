#pragma once

#include <QStringList>

namespace kelvane {

class Settings;

// The four problem files opened most recently, the most recent first. Names are kept exactly as they
// were opened and compared exactly; an entry leaves only by being pushed out of the fourth place.
class RecentFileList
{
public:
    static constexpr int maxCount = 4;

    // Adds a name at the head; a name already in the list leaves the order unchanged. Returns whether
    // the list changed.
    bool add(const QString& name);

    const QStringList& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    // "File1" to "File4" of "Recent": the run of non-empty values from "File1" on, added last first.
    void load(const Settings& settings);
    // Writes positions 1 to count(); keys above are left as they are.
    void save(Settings& settings) const;

private:
    QStringList m_entries;
};

} // namespace kelvane
