#pragma once

class QsciScintillaBase;

namespace kelvane {

// What a screen reader sees of a QScintilla editor: Qt's text interface answered from Scintilla's UTF-16
// line index. QScintilla's own accessible counts the characters from the start of the text at every
// question, which makes typing at the end of a long text slow; the factory installed here is asked before
// QScintilla's, so that one is never made.
//
// Installs the factory once, after QScintilla has installed its own (it does so with the first editor).
void installEditorAccessible();

// Set on an editor whose UTF-16 line index is kept wherever its text is not ASCII: the ones it serves.
inline constexpr char editorAccessibleProperty[] = "kelvaneEditor";

// Tells a screen reader, when one listens, that the editor's text or caret changed.
void notifyTextChanged(QsciScintillaBase& editor);
void notifyCaretMoved(QsciScintillaBase& editor);

} // namespace kelvane
