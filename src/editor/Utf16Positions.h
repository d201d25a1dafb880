#pragma once

class QsciScintillaBase;

namespace kelvane {

// Scintilla counts positions in bytes of UTF-8; Qt and the TextEditor seam count UTF-16 code units (QString
// characters). Both conversions go through Scintilla's UTF-16 line index, so they cost a search among the
// lines and a count within one line, never a count from the start of the text.
class Utf16Positions
{
public:
    // Has the editor keep the index up to date, for as long as the editor lives. Done once per editor,
    // before the first conversion.
    static void keepIndex(QsciScintillaBase& editor);

    explicit Utf16Positions(QsciScintillaBase& editor) : m_editor(editor) {}

    // A QString offset to a byte position; offsets beyond the end give the end.
    long toBytes(long offset) const;
    // A byte position to a QString offset.
    long toOffset(long position) const;
    // The line of the character at a QString offset.
    long lineOfOffset(long offset) const;
    // The text's length in QString characters.
    long length() const;

private:
    QsciScintillaBase& m_editor;
};

} // namespace kelvane
