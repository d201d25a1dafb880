#pragma once

#include <QStringList>

namespace kelvane {

// Turns a filter string of label and pattern pairs, "All Files (*.*)|*.*|Cable Files (*.cab)|*.cab",
// into the name filters of a Qt file dialog. "*.*" matches every file, with or without an extension.
QStringList nameFilters(const QString& filter);

} // namespace kelvane
