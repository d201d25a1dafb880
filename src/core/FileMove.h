#pragma once

#include <QString>

namespace kelvane {

// Moves a file onto target by the rule of every save (core/FileReplacement.h): a link at target is written
// through; an existing target keeps its owner, group and mode, and is written in place where a renamed
// file could not keep them or a hard link would split. An existing target is replaced only when the move
// succeeds; across file systems the file is copied and the original removed. Throws FailureError.
void moveFile(const QString& from, const QString& target);

// Removes a file that is no longer wanted (a temporary, a leftover); a missing file, a refusal or an empty
// name is ignored.
void removeFileQuietly(const QString& name);

} // namespace kelvane
