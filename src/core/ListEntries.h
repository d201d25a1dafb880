#pragma once

class QListWidget;

namespace kelvane {

// Removes the selected entry of a list, if any, and leaves nothing selected: a list would select the
// next entry, so that a second Remove took another one and the next Add inserted before it.
void removeSelectedEntry(QListWidget& list);

} // namespace kelvane
