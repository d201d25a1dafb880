#pragma once

#include <QString>

namespace kelvane {

// Deletes a file; any failure (no such file, no permission, an empty name) is ignored.
void safeKill(const QString& name);

} // namespace kelvane
