#pragma once

#include "core/TextFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QWidget;

namespace kelvane {

// A plain-text editor as the commands see it: the text with line feeds as line ends, positions counted
// in QString characters from the start of the text, lines counted from 0. Every command that reads or
// changes an editor's text goes through this class; the widget under it is the editor library's affair.
//
// An editor is created with the widget that will hold its own widget, and is deleted with it.
class TextEditor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The widget to place in a window: the editor shows itself there.
    virtual QWidget& widget() const = 0;

    // Every character the editor holds, line ends as line feeds.
    virtual QString text() const = 0;
    // Replaces the whole text (line feeds as line ends) and forgets what could be undone.
    virtual void setText(const QString& text) = 0;
    // The same with a file's text, decoded as readTextFile does and CR LF taken as a line feed; a large
    // file goes in at about the speed it was read.
    virtual void setFileText(const QByteArray& fileBytes, TextEncoding encoding) = 0;
    // The same straight from a file as the reader hands it over, block by block. A failure of the reader
    // (FailureError) leaves the editor empty.
    virtual void setFileText(TextFileReader& reader) = 0;
    virtual int length() const = 0;
    // The text as the editor holds it, without a copy: UTF-8, line feeds as line ends. The view is the
    // editor's own memory: read it before the text changes, copy what is to be kept.
    virtual QByteArrayView textBytes() const = 0;
    // The same bytes as the editor keeps them, the first part followed by the second, read without moving
    // them: textBytes() joins them, which after an edit near the start moves the whole text.
    virtual std::array<QByteArrayView, 2> textParts() const { return {textBytes(), QByteArrayView()}; }

    // The selection runs from start to end; with nothing selected both are the caret.
    virtual int selectionStart() const = 0;
    virtual int selectionEnd() const = 0;
    bool hasSelection() const { return selectionEnd() > selectionStart(); }
    // The selected text, line ends as line feeds.
    virtual QString selectedText() const = 0;
    // Selects from start to start + length, the caret at the latter (a negative length selects
    // backwards), and brings the selection into view.
    virtual void select(int start, int length) = 0;

    // Puts text in place of the selection (or at the caret); the caret ends after it. One undo step. A block
    // selection goes as the keys take it away, and the text goes in at the caret.
    virtual void replaceSelection(const QString& text) = 0;
    // Puts text in place of length characters from start; the caret ends after it. One undo step.
    virtual void replaceRange(int start, int length, const QString& text) = 0;
    // The same in positions of textBytes(): the bytes from start to end replaced by UTF-8 bytes, for a
    // change of a large text that is never turned into a QString.
    virtual void replaceBytes(qsizetype start, qsizetype end, QByteArrayView utf8) = 0;

    // The clipboard commands as the editor's own keys do them: a block selection (Alt+Shift+arrows) is cut
    // and copied as a block, and pasted text takes the editor's line ends whatever the clipboard holds.
    // Cut and Copy with nothing selected leave the clipboard empty.
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;

    virtual bool canUndo() const = 0;
    virtual void undo() = 0;

    // Edits made while a group is open are undone as one step.
    class UndoGroup
    {
    public:
        explicit UndoGroup(TextEditor& editor) : m_editor(editor) { m_editor.beginUndoGroup(); }
        ~UndoGroup() { m_editor.endUndoGroup(); }
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;

    private:
        TextEditor& m_editor;
    };

    // The line that holds the character at position; an empty text has one line, and a text ending in
    // a line feed has an empty last line.
    virtual int lineOf(int position) const = 0;
    virtual int lineCount() const = 0;
    // Scrolls so that line is the first one shown, as far as the text lets it scroll.
    virtual void scrollLineToTop(int line) = 0;
    virtual int firstVisibleLine() const = 0;

    // The font of the whole text.
    virtual void setFont(const QFont& font) = 0;
    virtual QFont font() const = 0;
    virtual void setReadOnly(bool readOnly) = 0;

    // Key sequences that belong to the window's commands, even where the editor has a binding of its
    // own (Ctrl+A saves as, it does not select all).
    virtual void setReservedShortcuts(const QList<QKeySequence>& shortcuts) = 0;

Q_SIGNALS:
    // The text changed, however: typed, pasted, dropped, undone or set by a command.
    void contentsChanged();
    // The selection or the caret moved.
    void selectionChanged();
    // A click, double click, key, focus or drop reached the editor.
    void userInteracted();
    // Files from another program were dropped on the text. An editor takes such a drop only while this
    // signal is connected; the receiver runs after the drop is over.
    void filesDropped(const QStringList& fileNames);

protected:
    virtual void beginUndoGroup() = 0;
    virtual void endUndoGroup() = 0;
};

// Makes an editor whose widget is a child of parent. Libraries that show text take one of these; the
// program decides which editor it makes.
using TextEditorFactory = std::function<TextEditor*(QWidget* parent)>;

// The shortcut of every action of the window: what an editor in it must leave to the window.
QList<QKeySequence> windowShortcuts(const QWidget& window);

// Courier New 9 point, or the system's fixed-pitch font where it is missing.
QFont defaultEditorFont();

} // namespace kelvane
