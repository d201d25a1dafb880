#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane {

// One argument as a POSIX shell reads back exactly these bytes: between single quotes, each single quote
// written as '\''. Every byte but NUL survives (no file name or argument holds a NUL).
QByteArray shellQuote(const QByteArray& argument);
// A file name or argument in the bytes a program receives for it.
QByteArray shellQuote(const QString& argument);
// Program and arguments, each quoted, separated by blanks.
QByteArray shellCommand(const QString& program, const QStringList& arguments);

} // namespace kelvane
