#pragma once

#include <QList>
#include <QObject>

class QAction;

namespace kelvane {

class RecentFileList;
struct MainActions;

// Shows the recent-file list as the File menu entries "&1 name" to "&4 name", between the hidden
// separator and the one before Exit. Emits openRequested with the entry's name when one is chosen.
class RecentFilesMenu : public QObject
{
    Q_OBJECT

public:
    RecentFilesMenu(RecentFileList& list, MainActions& actions, QObject* parent = nullptr);

    // Adds a name at the head of the list and refreshes the entries.
    void add(const QString& name);
    // Shows the list as loaded.
    void refresh();

    QList<QAction*> entries() const { return m_entries; }

Q_SIGNALS:
    void openRequested(const QString& name);

private:
    RecentFileList& m_list;
    MainActions& m_actions;
    QList<QAction*> m_entries;
};

} // namespace kelvane
