#pragma once

#include <QByteArray>
#include <QString>

namespace kelvane::test {

// The bytes of a file, or "<missing>" when it cannot be read, so a comparison shows which.
QByteArray fileBytes(const QString& name);

// Writes a fixture file; false when it cannot be written.
bool writeBytes(const QString& name, const QByteArray& bytes);

// The permission bits of a file as the system keeps them (0644, 0600 ...), not following a link; -1 when
// there is no such file.
int fileMode(const QString& name);

} // namespace kelvane::test
