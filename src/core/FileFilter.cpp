/*
 * Reads the "|"-separated filter string pair by pair, even items being labels and odd items
 * patterns. nameFilters rewrites each pair as a Qt name filter. programFilter picks the platform's
 * program filter. withFilterSuffix scans the same pairs to keep a name whose extension any entry
 * offers, or to add the chosen entry's first extension.
 */
#include "core/FileFilter.h"

#include <QFileInfo>

namespace kelvane {

QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // A trailing label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        // "*.*" becomes "*" so that files without an extension match too, and ";" becomes the
        // space Qt separates patterns with. "Images (*.png;*.jpg)|*.png;*.jpg" gives "Images
        // (*.png *.jpg)".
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
    // Entry 2, Applications, is preselected.
    return {QStringLiteral("All Files (*.*)|*.*|Applications (*.exe)|*.exe"), 2};
#else
    return {QStringLiteral("All Files (*.*)|*.*"), 1};
#endif
}

namespace {

// The extensions an entry's pattern names, "*.png;*.PNG" giving "png" and "PNG"; none for "*.*".
QStringList extensionsOf(const QString& pattern)
{
    QStringList extensions;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        // Parts with wildcards in the extension are skipped, so "*.*" gives no extension.
        if (!trimmed.startsWith(QLatin1String("*.")))
            continue;
        const QString extension = trimmed.mid(2);
        if (!extension.isEmpty() && !extension.contains(QLatin1Char('*')) &&
            !extension.contains(QLatin1Char('?')))
            extensions << extension;
    }
    return extensions;
}

} // namespace

QString withFilterSuffix(const QString& name, const QString& filter, int filterIndex)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const QString suffix = QFileInfo(name).suffix();
    QStringList chosen;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList extensions = extensionsOf(parts.at(i + 1));
        // A suffix any entry offers keeps the name unchanged, in any case, so "fig.PNG" stays as
        // it is.
        if (!suffix.isEmpty() && extensions.contains(suffix, Qt::CaseInsensitive))
            return name;
        if (i / 2 + 1 == filterIndex)
            chosen = extensions;
    }
    // An index past the entries, or a chosen entry without an extension, leaves the name as it is.
    if (chosen.isEmpty())
        return name;
    // A trailing dot is not doubled: "fig." gives "fig.png". For "*.jpg;*.jpeg" only "jpg" is
    // added.
    return (name.endsWith(QLatin1Char('.')) ? name : name + QLatin1Char('.')) + chosen.constFirst();
}

} // namespace kelvane
