#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace kelvane {

class TextEditor;

struct FindOptions
{
    bool matchCase = false;
    bool wholeWord = false;
};

// Letters, digits and the underscore make up words.
bool isWordCharacter(QChar c);

// The first occurrence of what in text that lies wholly between start and end, or -1. A whole-word
// occurrence has no word character right before or right after it. charBeforeStart, when given, stands
// for the character before position start (a null QChar: none) for a caller that has changed the text
// before it.
int findInText(const QString& text, const QString& what, int start, int end, FindOptions options,
               std::optional<QChar> charBeforeStart = std::nullopt);

// Finds what in the editor's text between start and end; a match becomes the selection and is brought
// into view. Returns its position, or -1 with the selection unchanged.
int findText(TextEditor& editor, const QString& what, int start, int end, FindOptions options);

// Every match of what in the text before end replaced, each search going on after the text just
// inserted, as repeated find-and-replace would. The bound moves with the text, so every match of the
// original range is replaced.
struct ReplaceAllResult
{
    int count = 0;
    int firstMatch = -1; // position of the first match in the original text
    int originalEnd = 0; // end of the last match in the original text
    QString replaced;    // what the original text from firstMatch to originalEnd becomes
};
ReplaceAllResult replaceAllInText(const QString& text, const QString& what, const QString& replacement,
                                  int end, FindOptions options);

} // namespace kelvane
