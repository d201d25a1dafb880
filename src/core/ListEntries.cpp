/*
 * Removes the first selected entry of a list widget, then clears both the selection and the
 * current row.
 */
#include "core/ListEntries.h"

#include <QListWidget>

namespace kelvane {

void removeSelectedEntry(QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty())
        return;
    // takeItem only detaches the item, so it is freed here.
    delete list.takeItem(list.row(selected.first()));
    list.clearSelection();
    list.setCurrentRow(-1);
}

} // namespace kelvane
