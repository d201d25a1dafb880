#pragma once

#include <functional>

class QWidget;

namespace kelvane {

// The close box of a window that lives until the program ends: it only hides the window, which keeps
// what it holds for the next show.
void keepOnClose(QWidget& window);

// The close box of a window made anew for each use: once the window has accepted the close, `discarded`
// runs (owners forget the window there) and the window is deleted later.
void discardOnClose(QWidget& window, std::function<void()> discarded);

} // namespace kelvane
