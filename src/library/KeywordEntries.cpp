/*
 * Splits the keyword help text into entries: a trimmed line that starts with a colon and a word
 * character opens an entry, whose keyword runs to the first non-word character and whose rest of
 * line becomes its first line. Following non-blank lines join the latest entry, up to maxTipLines,
 * until a blank line ends it. After the split, an entry opens a block when its first line ends in
 * "... end". readKeywordEntries lets only the too-large failure through; other read failures give
 * no entries.
 */
#include "library/KeywordEntries.h"

#include "core/FileSettings.h"
#include "core/Settings.h"
#include "core/TextFile.h"

#include <QRegularExpression>

namespace kelvane {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString keywordHelpFile(const Settings& settings)
{
    return libraryFile(settings, QStringLiteral("keyword.clp"));
}

QList<KeywordEntry> parseKeywordEntries(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QList<KeywordEntry> entries;
    bool inBody = false; // the latest entry still takes lines: no blank line since its marker
    for (const QString& line : text.split(lineEnd)) {
        const QString trimmed = line.trimmed();
        // Example: ":material steel" gives keyword "material" and first line "steel"; ":" alone or
        // ": x" is no marker and falls through to the body rules.
        if (trimmed.size() > 1 && trimmed.front() == QLatin1Char(':') && isWordChar(trimmed[1])) {
            qsizetype end = 1;
            while (end < trimmed.size() && isWordChar(trimmed[end]))
                ++end;
            KeywordEntry entry;
            entry.keyword = trimmed.mid(1, end - 1);
            const QString rest = trimmed.mid(end).trimmed();
            if (!rest.isEmpty())
                entry.firstLines.append(rest);
            entries.append(entry);
            inBody = true;
            continue;
        }
        if (trimmed.isEmpty()) {
            inBody = false;
            continue;
        }
        // inBody only becomes true right after an append, so entries.back() never runs on an empty
        // list, and lines before the first marker are dropped.
        if (inBody && entries.back().firstLines.size() < maxTipLines)
            entries.back().firstLines.append(trimmed);
    }
    for (KeywordEntry& entry : entries)
        entry.opensBlock = !entry.firstLines.isEmpty() &&
                           entry.firstLines.front().simplified().endsWith(QStringLiteral("... end"));
    return entries;
}

QList<KeywordEntry> readKeywordEntries(const QString& fileName)
{
    try {
        return parseKeywordEntries(readTextFile(fileName, readLimits::keywordHelp).text);
    } catch (const FileTooLargeError&) {
        // Caught ahead of FailureError so a too-large file reaches the caller instead of turning
        // into an empty list.
        throw;
    } catch (const FailureError&) {
        return {};
    }
}

} // namespace kelvane
