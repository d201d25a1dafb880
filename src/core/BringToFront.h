#pragma once

class QWidget;

namespace kelvane {

// Shows a window, puts it above the others and gives it the focus: how a command brings up its window.
void bringToFront(QWidget& window);

} // namespace kelvane
