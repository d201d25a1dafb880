#pragma once

#include <QString>

namespace kelvane {

// Moves a file onto target by the rule of every save (core/FileReplacement.h): a link at target is written
// through; an existing target keeps its owner, group and mode, and is written in place where a renamed
// file could not keep them or a hard link would split. An existing target is replaced only when the move
// succeeds; across file systems the file is copied and the original removed. Throws FailureError.
void moveFile(const QString& from, const QString& target);

} // namespace kelvane
