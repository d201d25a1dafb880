/*
 * Converts between UTF-16 character offsets and Scintilla's UTF-8 byte positions. Whether the
 * editor holds a UTF-16 line index is read once, when the object is made. Without the index,
 * offsets are taken as byte positions. With it, each conversion finds the line, that line's start
 * both as an offset and in bytes, and then counts code units within the line only.
 */
#include "editor/Utf16Positions.h"
#include "editor/Scintilla.h"

namespace kelvane {

namespace {
using Sci = QsciScintillaBase;
constexpr long utf16 = Sci::SC_LINECHARACTERINDEX_UTF16;
} // namespace

void Utf16Positions::keepIndex(QsciScintillaBase& editor)
{
    editor.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, static_cast<unsigned long>(utf16));
}

void Utf16Positions::releaseIndex(QsciScintillaBase& editor)
{
    editor.SendScintilla(Sci::SCI_RELEASELINECHARACTERINDEX, static_cast<unsigned long>(utf16));
}

// The flag is fixed here: an object made before keepIndex keeps treating offsets as bytes.
Utf16Positions::Utf16Positions(QsciScintillaBase& editor)
    : m_editor(editor), m_indexed((editor.SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & utf16) != 0)
{
}

long Utf16Positions::lineOfOffset(long offset) const
{
    if (!m_indexed)
        return m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                      static_cast<unsigned long>(qMax(0L, offset)));
    return m_editor.SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION,
                                  static_cast<unsigned long>(qMax(0L, offset)), utf16);
}

long Utf16Positions::lineStart(long line) const
{
    if (line <= 0)
        return 0;
    // A line at or past the last one maps to the end of the text.
    if (line >= m_editor.SendScintilla(Sci::SCI_GETLINECOUNT))
        return length();
    if (!m_indexed)
        return m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return m_editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), utf16);
}

long Utf16Positions::toBytes(long offset) const
{
    if (offset <= 0)
        return 0;
    // Offsets past the end clamp to the text's length.
    if (!m_indexed)
        return qMin(offset, m_editor.SendScintilla(Sci::SCI_GETLENGTH));
    const auto line = static_cast<unsigned long>(lineOfOffset(offset));
    const long lineOffset = m_editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16);
    const long lineStart = m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    // Example: offset 10 on a line starting at offset 8 and byte 12 walks 2 code units forward
    // from byte 12; a character beyond the first plane counts as two.
    return m_editor.SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(lineStart),
                                  offset - lineOffset);
}

long Utf16Positions::toOffset(long position) const
{
    position = qMax(0L, position);
    if (!m_indexed)
        return position;
    const auto line = static_cast<unsigned long>(
        m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    const long lineOffset = m_editor.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, utf16);
    const long lineStart = m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    // The count covers only this line's bytes, so its cost stays bounded by the line's length.
    return lineOffset +
           m_editor.SendScintilla(Sci::SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), position);
}

long Utf16Positions::length() const
{
    return toOffset(m_editor.SendScintilla(Sci::SCI_GETLENGTH));
}

} // namespace kelvane
