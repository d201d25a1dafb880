#pragma once

#include <QWidget>

namespace kelvane {

// Window geometry is designed in twips (1/1440 inch; 15 twips are one pixel at 96 dots per inch).
inline int twipsToPixels(int twips, const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return (twips * dpi + 720) / 1440;
}

} // namespace kelvane
