#pragma once

#include <QString>

namespace kelvane {

class TextEditor;

// Removes leading and trailing spaces; tabs and line breaks stay.
QString stripBlanks(const QString& text);

enum class KeyColon {
    Always,      // the help command: a colon in front even when the selection has one
    WhenMissing, // the Next button: a colon in front unless the selection begins with one
};

// The entry marker to look for: a colon and the selected keyword, cut before the first blank, "=",
// tab, line feed or carriage return after the key's first character.
QString keywordSearchKey(const QString& selection, KeyColon colon);

// Selects the first entry for key in the help text (whole word, any letter case); its position or -1.
int findFirstEntry(TextEditor& help, const QString& key);

// Selects the next entry for key after the help text's selection, going round to the top silently;
// its position or -1.
int findNextEntry(TextEditor& help, const QString& key);

} // namespace kelvane
