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

// Words as a user would type them in a shell: plain words as they are, others quoted.
QString shellDisplay(const QStringList& words);

// Text split into words as a POSIX shell splits a command's words, without expanding anything: blanks
// (space, tab, line end) separate words; single quotes keep every character up to the next single quote;
// double quotes keep every character, a backslash escaping only $ ` " \ and a line end; outside quotes a
// backslash keeps the next character (a backslash-line end is dropped). An unmatched quote or a backslash at
// the very end is an error, with the words empty.
struct ShellWords
{
    QStringList words;
    QString error; // empty when the text splits
};
ShellWords splitShellWords(const QString& text);

} // namespace kelvane
