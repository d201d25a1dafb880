#pragma once

#include <QString>

namespace kelvane {

// The slash form the external programs expect on their command lines. On Windows C:\TEMP\x becomes
// //C/TEMP/x, D:data becomes //D/./data, every backslash a slash. Elsewhere a path passes through
// unchanged: a backslash is an ordinary character of a file name there.
QString toEnginePath(const QString& path);

// The argument between two double-quote characters; embedded quotes are not escaped.
QString quoteArg(const QString& argument);

// quoteArg(toEnginePath(path)): how every file or directory argument is written on a command line.
inline QString engineArg(const QString& path)
{
    return quoteArg(toEnginePath(path));
}

} // namespace kelvane
