#pragma once

#include <QString>

namespace kelvane {

// Moves a file onto target. An existing target is replaced only when the move succeeds; across file
// systems the file is copied and the original removed. Throws FailureError.
void moveFile(const QString& from, const QString& target);

} // namespace kelvane
