#pragma once

class QsciScintillaBase;

namespace kelvane {

// Scintilla counts positions in bytes of UTF-8; Qt and the TextEditor seam count UTF-16 code units (QString
// characters). Both conversions go through Scintilla's UTF-16 line index, so they cost a search among the
// lines and a count within one line, never a count from the start of the text. Without the index the text
// is taken to be ASCII, where bytes and characters are the same: whoever lets other characters in keeps the
// index (building it takes a pass over the text, which an ASCII text is spared).
class Utf16Positions
{
public:
    // Has the editor keep the index up to date from now on, and lets it go again.
    static void keepIndex(QsciScintillaBase& editor);
    static void releaseIndex(QsciScintillaBase& editor);

    // Reads whether the index is kept now: make one for each question, the index comes and goes with the
    // text.
    explicit Utf16Positions(QsciScintillaBase& editor);

    // A QString offset to a byte position; offsets beyond the end give the end.
    long toBytes(long offset) const;
    // A byte position to a QString offset.
    long toOffset(long position) const;
    // The line of the character at a QString offset.
    long lineOfOffset(long offset) const;
    // The QString offset where a line starts; lines beyond the last give the text's length.
    long lineStart(long line) const;
    // The text's length in QString characters.
    long length() const;

private:
    QsciScintillaBase& m_editor;
    bool m_indexed = false;
};

} // namespace kelvane
