#pragma once

#include "editor/ProblemLanguage.h"

#include <QByteArrayView>
#include <array>
#include <vector>

class QsciScintilla;

namespace kelvane {

// The bytes from..from+length of the text, in place: valid until the text changes.
const char* rangePointer(QsciScintilla& editor, long from, long length);

// Tells quickly whether a line opens or closes a block, from its first word: a table of the bytes and
// lengths that such a word can have keeps most lines away from the keyword lookup.
class BlockLines
{
public:
    explicit BlockLines(const ProblemLanguage& language);
    LineStart::Kind kind(QByteArrayView line) const;

private:
    const ProblemLanguage& m_language;
    std::array<bool, 256> m_firstByte{};
    qsizetype m_shortest = 3; // "end"
    qsizetype m_longest = 3;
};

// The block depth at the start of lines, kept every `stride` lines as the text is read, so that the depth
// at any line follows from at most stride lines of text. Edits drop what follows them.
class BlockDepths
{
public:
    static constexpr long stride = 512;

    // The depth at line's start, reading the lines since the last depth kept (and keeping those passed).
    int depthAt(QsciScintilla& editor, const BlockLines& lines, long line);
    // What the text before line held is kept; the rest is read again.
    void changedFrom(long line);
    void clear() { m_depths.clear(); }
    // Reading the text from line 0: the depth at line is depth.
    void passing(long line, int depth);

    // The depth after a line that starts at depth.
    static int after(int depth, LineStart::Kind kind)
    {
        return kind == LineStart::Opener             ? depth + 1
               : kind == LineStart::End && depth > 0 ? depth - 1
                                                     : depth;
    }

private:
    std::vector<int> m_depths; // m_depths[k]: the depth at line k * stride
};

} // namespace kelvane
