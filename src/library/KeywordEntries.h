#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane {

class Settings;

// The keyword help file: "LibDir" followed directly by "keyword.clp".
QString keywordHelpFile(const Settings& settings);

// An entry of the keyword help file, as the problem editor uses it: the keyword of its marker (a colon
// and the keyword at the start of a line), its first lines, and whether it describes a block ("water ...
// end" in its first line).
struct KeywordEntry
{
    QString keyword;
    QStringList firstLines; // up to maxTipLines, without their indentation
    bool opensBlock = false;
};

constexpr int maxTipLines = 4;

// The entries of a help text, in file order; a keyword with several entries appears several times.
QList<KeywordEntry> parseKeywordEntries(const QString& text);

// The entries of a help file; none when it is missing or unreadable. A file over the keyword help file's
// limit throws FileTooLargeError.
QList<KeywordEntry> readKeywordEntries(const QString& fileName);

} // namespace kelvane
