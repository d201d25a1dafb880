/*
 * Converts native paths to the slash form the external programs read, and quotes arguments for
 * display.
 */
#include "run/EnginePath.h"

namespace kelvane {

QString toEnginePath(const QString& path)
{
#ifndef Q_OS_WIN
    return path;
#else
    QString result;
    qsizetype from = 0;
    // A drive with a backslash, C:\TEMP\x, gives //C/, and copying from index 3 adds TEMP/x.
    if (path.size() >= 3 && path.at(1) == QLatin1Char(':') && path.at(2) == QLatin1Char('\\')) {
        result = QLatin1String("//") + path.at(0) + QLatin1Char('/');
        from = 3;
    } else if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) {
        result = QLatin1String("//") + path.at(0) + QLatin1String("/./");
        from = 2;
    }
    result.reserve(result.size() + path.size() - from);
    for (qsizetype i = from; i < path.size(); ++i) {
        const QChar c = path.at(i);
        result += c == QLatin1Char('\\') ? QLatin1Char('/') : c;
    }
    return result;
#endif
}

QString quoteArg(const QString& argument)
{
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

} // namespace kelvane
