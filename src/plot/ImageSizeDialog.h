#pragma once

#include <QSize>
#include <optional>

class QWidget;

namespace kelvane {

// "Image Size": width and height of an exported image; nullopt when cancelled.
std::optional<QSize> askImageSize(QWidget* parent, QSize initial);

} // namespace kelvane
