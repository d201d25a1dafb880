/*
 * Finds the block depth at the start of lines in a Scintilla editor without copying its text.
 * BlockLines sorts a line by its first word. It screens first with a table of possible first bytes
 * and a range of word lengths, and asks the language's own lineStart only when both pass.
 * BlockDepths walks the lines from the nearest depth it has kept, applies after() to each line,
 * and keeps a depth every stride lines through passing(). An edit calls for changedFrom, which
 * drops the depths kept beyond it. rangePointer hands both the bytes in place.
 */
#include "editor/BlockDepths.h"

#include "editor/Scintilla.h"

#include <cstring>

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

// Folds ASCII letters only; every other byte, UTF-8 lead and continuation bytes included, comes
// back unchanged.
char lowerByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

const char* rangePointer(QsciScintilla& editor, long from, long length)
{
    // Where a long can carry a pointer, the range pointer comes back through SendScintilla's long
    // result. Where a long is narrower than a pointer, as on 64-bit Windows, the whole text is
    // made contiguous and offset by from instead.
    if constexpr (sizeof(long) >= sizeof(void*)) {
        // Moves the gap out of the range only, not to the end of the text.
        return reinterpret_cast<const char*>(editor.SendScintilla(Base::SCI_GETRANGEPOINTER, from, length));
    } else {
        const char* text =
            static_cast<const char*>(editor.SendScintillaPtrResult(Base::SCI_GETCHARACTERPOINTER));
        return text ? text + from : nullptr;
    }
}

BlockLines::BlockLines(const ProblemLanguage& language) : m_language(language)
{
    // The "end" that closes a block always passes the screen, in either letter case, whether or
    // not some keyword starts with e.
    m_firstByte[static_cast<unsigned char>('e')] = m_firstByte[static_cast<unsigned char>('E')] = true;
    for (const QString& keyword : language.keywordNames()) {
        const QByteArray bytes = keyword.toLower().toUtf8();
        WordBuffer buffer;
        // Only block-opening keywords widen the table and the length range; other keywords never
        // make kind() look further.
        if (!language.opensBlock(lowerWord(bytes, buffer)))
            continue;
        m_shortest = qMin(m_shortest, bytes.size());
        m_longest = qMax(m_longest, bytes.size());
        // Any byte that may stand first in the word in some letter case.
        const unsigned char first = static_cast<unsigned char>(bytes.front());
        m_firstByte[first] = true;
        // A non-ASCII lower-case first letter may have an upper case starting with any lead byte,
        // so every byte from 0x80 up is let through.
        if (first & 0x80) {
            for (int b = 0x80; b < 0x100; ++b)
                m_firstByte[b] = true;
        } else {
            m_firstByte[static_cast<unsigned char>(QChar::toUpper(first))] = true;
        }
    }
}

LineStart::Kind BlockLines::kind(QByteArrayView line) const
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i == line.size() || !m_firstByte[static_cast<unsigned char>(line[i])])
        return LineStart::Other;
    const qsizetype end = wordEnd(line, i);
    // Upper-case non-ASCII letters may be longer or shorter than their lower case.
    const bool ascii = [&] {
        for (qsizetype j = i; j < end; ++j)
            if (static_cast<unsigned char>(line[j]) & 0x80)
                return false;
        return true;
    }();
    // Lengths are in bytes and only rule out ASCII words. With keywords "if" and "function", the
    // range is 2 to 8, so "x" and "variable1" stop here.
    if (ascii && (end - i < m_shortest || end - i > m_longest))
        return LineStart::Other;
    // "end" in any case is answered without the lookup: "   End" skips three blanks, passes the
    // table at 'E', has length 3 and returns End.
    if (ascii && end - i == 3 && lowerByte(line[i]) == 'e' && lowerByte(line[i + 1]) == 'n' &&
        lowerByte(line[i + 2]) == 'd')
        return LineStart::End;
    return lineStart(m_language, line).kind;
}

int BlockDepths::depthAt(QsciScintilla& editor, const BlockLines& lines, long line)
{
    if (m_depths.empty())
        m_depths.push_back(0);
    const long known = qMin(long(m_depths.size()) - 1, line / stride);
    long at = known * stride;
    int depth = m_depths[size_t(known)];
    if (at == line)
        return depth;
    const long from = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, at);
    const long to = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
    // Copy-free: the text between stays where it is while it is read.
    const char* text = rangePointer(editor, from, to - from);
    // Without the text, the kept depth is the best answer there is.
    if (!text)
        return depth;
    const char* const end = text + (to - from);
    for (const char* p = text; p < end && at < line;) {
        const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* lineEnd = feed ? feed : end;
        QByteArrayView bytes(p, lineEnd - p);
        // A CR LF line end leaves a CR before the feed; it must not count as part of the line's
        // last word.
        if (!bytes.isEmpty() && bytes.back() == '\r')
            bytes.chop(1);
        depth = after(depth, lines.kind(bytes));
        ++at;
        // Each line start passed at a stride is kept, so the next question about a later line
        // begins there.
        if (at % stride == 0)
            passing(at, depth);
        // When no feed is left, lineEnd is end and p moves past it, which ends the loop.
        p = lineEnd + 1;
    }
    return depth;
}

void BlockDepths::changedFrom(long line)
{
    // The depth at a line's start depends on the lines before it only.
    const size_t keep = size_t(line / stride) + 1;
    if (m_depths.size() > keep)
        m_depths.resize(keep);
}

void BlockDepths::passing(long line, int depth)
{
    if (line % stride != 0)
        return;
    const size_t index = size_t(line / stride);
    // A depth may overwrite an entry or extend the list by one. A depth further on would leave a
    // gap and is ignored, so each entry stays the depth at its own line.
    if (index < m_depths.size())
        m_depths[index] = depth;
    else if (index == m_depths.size())
        m_depths.push_back(depth);
}

} // namespace kelvane
