/*
 * Makes a window visible, lifts it above others and focuses it.
 */
#include "core/BringToFront.h"

#include <QWidget>

namespace kelvane {

void bringToFront(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace kelvane
