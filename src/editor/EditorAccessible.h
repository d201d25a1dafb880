#pragma once

#include "editor/Utf16Positions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAccessibleEvent;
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

// Gives the editors' events for a screen reader to a recorder in place of Qt's bridge, or (empty) back to
// the bridge: Qt passes events on only while a platform's bridge is active, which no test platform has.
void setAccessibilityRecorder(std::function<void(QAccessibleEvent&)> recorder);

// The editor's changes as Scintilla announces them, before making them, in bytes (QScintilla passes no text
// with the announcement). Each change is looked at once made, before the next one or any conversion:
// - the UTF-16 line index is kept from the first character that is not ASCII on, so positions asked between
//   two changes (by a reader too) count characters;
// - a screen reader, when one listens, is told of insertions, removals and replacements, each with its
//   place and text in characters.
// A child of the editor's widget, where the editor's accessible finds it.
class TextChanges : public QObject
{
    Q_OBJECT

public:
    explicit TextChanges(QsciScintillaBase& editor);

    // The conversions, every change made so far looked at.
    Utf16Positions positions();
    // Turns the line index on or off (a whole new text).
    void useIndex(bool on);

    // From Scintilla's notices before a change.
    void insertComing(long position, long length);
    void removalComing(long position, long length);
    // A whole new text, put in piece by piece: told as one replacement of all the text; the index waits
    // for the whole text.
    void newTextComing();
    void newTextDone(bool ascii);

    // Tells the reader of the changes made since the last call, and then where the caret is.
    void send();
    // Tells the reader where the caret is, and of a selection that came, went or changed.
    void caretMoved();

private:
    struct Change
    {
        int offset;
        QString removed;
        QString inserted;
    };

    void settle();

    QsciScintillaBase& m_editor;
    bool m_indexed = false;
    bool m_newText = false;
    // The insertion announced last, looked at once made: bytes, and the offset where it went.
    long m_insertedAt = -1;
    long m_insertedLength = 0;
    int m_insertedOffset = 0;
    std::vector<Change> m_changes;
    // The selection last told, in bytes.
    long m_selectionStart = 0;
    long m_selectionEnd = 0;
};

} // namespace kelvane
