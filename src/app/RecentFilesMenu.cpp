/*
 * Mirrors a RecentFileList as File menu actions. add puts a name in the list and calls refresh,
 * which first creates actions until there are as many as the list has names, then relabels every
 * action from the list's current order. Actions are only ever created here, never removed.
 */
#include "app/RecentFilesMenu.h"

#include "app/MainActions.h"
#include "core/RecentFileList.h"

#include <QAction>
#include <QMenu>

namespace kelvane {

RecentFilesMenu::RecentFilesMenu(RecentFileList& list, MainActions& actions, QObject* parent)
    : QObject(parent), m_list(list), m_actions(actions)
{
}

void RecentFilesMenu::add(const QString& name)
{
    m_list.add(name);
    refresh();
}

void RecentFilesMenu::refresh()
{
    // With an empty list, the separator and any existing entries are left exactly as they were.
    if (m_list.count() == 0)
        return;
    m_actions.recentSeparator->setVisible(true);
    while (m_entries.size() < m_list.count()) {
        const int index = int(m_entries.size());
        auto* entry = new QAction(m_actions.fileMenu);
        entry->setObjectName(QStringLiteral("mnuFileArray%1").arg(index + 1));
        // The handler keeps the slot's index, not its name, so it opens whatever name is at that
        // position when chosen. The check skips a slot the list no longer fills.
        connect(entry, &QAction::triggered, this, [this, index] {
            if (index < m_list.count())
                Q_EMIT openRequested(m_list.entries().at(index));
        });
        m_actions.fileMenu->insertAction(m_actions.exitSeparator, entry);
        m_entries.append(entry);
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        QString name = m_list.entries().at(i);
        // A "&" in a file name is shown as it is, not taken as an access key.
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Example: slot 0 holding "a&b.cab" is labelled "&1 a&&b.cab", which shows as "1 a&b.cab"
        // with 1 as its access key.
        m_entries.at(i)->setText(QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + name);
    }
}

} // namespace kelvane
