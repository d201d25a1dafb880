#pragma once

#include <QAccessible>
#include <QString>

namespace kelvane {

enum class TextSide { Before, At, After };

// The character, word, sentence or line before, at or after an offset of a text, with its start and end
// offsets (-1 for none), as Qt's text interface finds them. Qt's own search never ends when it meets the end
// of the text (a word or sentence asked at the end of a text that ends in one): this one stops there.
// The search starts afresh at every line end, so the lines around an offset give the answer the whole
// text would.
QString textAround(TextSide side, const QString& text, int offset, QAccessible::TextBoundaryType boundaryType,
                   int* startOffset, int* endOffset);

} // namespace kelvane
