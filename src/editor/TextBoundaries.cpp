#include "editor/TextBoundaries.h"

#include <QTextBoundaryFinder>

namespace kelvane {

namespace {

bool atItemEdge(const QTextBoundaryFinder& finder)
{
    return finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
}

// Lines end after their line feed; the finder's "line" is any place a line may wrap, so not used.
QString lineAround(TextSide side, const QString& text, int offset, int* startOffset, int* endOffset)
{
    const int length = int(text.size());
    if (side == TextSide::After) {
        offset = int(text.indexOf(QChar::LineFeed, qMin(offset, length - 1)));
        if (offset < 0)
            return QString(); // nothing after the last line
        ++offset;
    } else if (side == TextSide::Before) {
        offset = int(text.lastIndexOf(QChar::LineFeed, qMax(offset - 1, 0)));
        if (offset < 0)
            return QString(); // nothing before the first line
    }
    *startOffset = offset > 0 ? int(text.lastIndexOf(QChar::LineFeed, offset - 1)) + 1 : 0;
    *endOffset = int(text.indexOf(QChar::LineFeed, qMin(offset, length - 1))) + 1;
    if (*endOffset <= 0 || *endOffset > length)
        *endOffset = length;
    return text.mid(*startOffset, *endOffset - *startOffset);
}

// The next boundary that starts or ends an item; the end of the text where none does.
int nextItemEdge(QTextBoundaryFinder& finder, int length)
{
    for (;;) {
        const int next = int(finder.toNextBoundary());
        if (next < 0 || next >= length)
            return length;
        if (atItemEdge(finder))
            return next;
    }
}

// The boundary at or before the finder's place that starts or ends an item; the start of the text where
// none does.
int itemEdgeAtOrBefore(QTextBoundaryFinder& finder)
{
    while (!atItemEdge(finder)) {
        if (finder.toPreviousBoundary() <= 0)
            return 0;
    }
    return int(finder.position());
}

} // namespace

QString textAround(TextSide side, const QString& text, int offset, QAccessible::TextBoundaryType boundaryType,
                   int* startOffset, int* endOffset)
{
    *startOffset = *endOffset = -1;
    const int length = int(text.size());
    if (text.isEmpty() || offset < 0 || offset > length || (side == TextSide::After && offset == length))
        return QString();

    QTextBoundaryFinder::BoundaryType type = QTextBoundaryFinder::Grapheme;
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        break;
    case QAccessible::WordBoundary:
        type = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        type = QTextBoundaryFinder::Sentence;
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return lineAround(side, text, offset, startOffset, endOffset);
    case QAccessible::NoBoundary:
        if (side != TextSide::At)
            return QString();
        *startOffset = 0;
        *endOffset = length;
        return text;
    }

    QTextBoundaryFinder finder(type, text);
    finder.setPosition(offset);
    switch (side) {
    case TextSide::Before:
        *endOffset = itemEdgeAtOrBefore(finder);
        *startOffset = *endOffset > 0 && finder.toPreviousBoundary() > 0 ? itemEdgeAtOrBefore(finder) : 0;
        break;
    case TextSide::At:
        *startOffset = itemEdgeAtOrBefore(finder);
        *endOffset = *startOffset == length ? length : nextItemEdge(finder, length);
        break;
    case TextSide::After:
        *startOffset = nextItemEdge(finder, length);
        *endOffset = *startOffset == length ? length : nextItemEdge(finder, length);
        break;
    }
    if (*startOffset >= *endOffset && side != TextSide::At) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return text.mid(*startOffset, *endOffset - *startOffset);
}

} // namespace kelvane
