#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <optional>
#include <vector>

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

// The same over a whole text held as UTF-8, positions in bytes: one pass over the bytes, the text never
// decoded. Nothing when the bytes cannot be searched as the decoded text would be (a search regardless of
// case for other than ASCII, or for a "k" or "s" in a text holding the Kelvin sign or the long s, which
// fold to them); the caller then searches the decoded text.
struct ReplaceAllBytesResult
{
    int count = 0;
    qsizetype firstMatch = -1;
    qsizetype originalEnd = 0;
    QByteArray replaced;
};
std::optional<ReplaceAllBytesResult> replaceAllInBytes(QByteArrayView utf8, const QString& what,
                                                       const QString& replacement, FindOptions options);

// The matches that pass finds, without the new text: where each starts in the bytes, each length bytes
// long, each to be replaced by with. Nothing where replaceAllInBytes gives nothing.
struct ByteMatches
{
    std::vector<qsizetype> starts;
    qsizetype length = 0;
    QByteArray with;
};
std::optional<ByteMatches> findAllInBytes(QByteArrayView utf8, const QString& what,
                                          const QString& replacement, FindOptions options);
// The new text of the bytes from the start of match first to the end of match last (first <= last): the
// replacements and the bytes between them, appended to out. bytes holds the original text from position
// offset on, at least to the end of match last.
void appendReplaced(QByteArrayView bytes, qsizetype offset, const ByteMatches& matches, size_t first,
                    size_t last, QByteArray& out);

} // namespace kelvane
