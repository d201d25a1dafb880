#include "core/FileFilter.h"

namespace kelvane {

QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString label = parts.at(i);
        const qsizetype paren = label.indexOf(QLatin1Char('('));
        if (paren >= 0)
            label.truncate(paren);
        result << label.trimmed() + QLatin1String(" (") + pattern + QLatin1Char(')');
    }
    return result;
}

ProgramFilter programFilter()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("All Files (*.*)|*.*|Applications (*.exe)|*.exe"), 2};
#else
    return {QStringLiteral("All Files (*.*)|*.*"), 1};
#endif
}

} // namespace kelvane
