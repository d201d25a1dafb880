#pragma once

#include "core/TextEditor.h"
#include "editor/Scintilla.h"
#include "editor/Utf16Positions.h"

#include <QPointer>

class QKeyEvent;

namespace kelvane {

class TextChanges;

// The text editor on QScintilla. The text is held as UTF-8 with line feeds; the seam's character offsets
// are converted through Scintilla's UTF-16 line index.
//
// Scintilla is told of no insertions or deletions (each one would make QScintilla count the characters up
// to it): the editor learns of a change from the notice sent before it and reports it once it is done.
class ScintillaEditor : public TextEditor
{
    Q_OBJECT

public:
    explicit ScintillaEditor(QWidget* parent = nullptr);
    ~ScintillaEditor() override;

    QWidget& widget() const override;

    QString text() const override;
    void setText(const QString& text) override;
    void setFileText(const QByteArray& fileBytes, TextEncoding encoding) override;
    void setFileText(TextFileReader& reader) override;
    int length() const override;
    QByteArrayView textBytes() const override;
    std::array<QByteArrayView, 2> textParts() const override;

    int selectionStart() const override;
    int selectionEnd() const override;
    QString selectedText() const override;
    void select(int start, int length) override;

    void replaceSelection(const QString& text) override;
    void replaceRange(int start, int length, const QString& text) override;
    void replaceBytes(qsizetype start, qsizetype end, QByteArrayView utf8) override;

    void cut() override;
    void copy() override;
    void paste() override;

    bool canUndo() const override;
    void undo() override;

    int lineOf(int position) const override;
    int lineCount() const override;
    void scrollLineToTop(int line) override;
    int firstVisibleLine() const override;

    void setFont(const QFont& font) override;
    QFont font() const override;
    void setReadOnly(bool readOnly) override;
    void setReservedShortcuts(const QList<QKeySequence>& shortcuts) override;

    // For the editor library's own parts (highlighting, margins, completion): the QScintilla widget.
    QsciScintilla& scintilla() const { return *m_sci; }

    // The modification notices Scintilla sends: never insertions and deletions themselves.
    static int modificationEventMask();

protected:
    void beginUndoGroup() override;
    void endUndoGroup() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long send(unsigned int message, unsigned long w = 0, long l = 0) const;
    // Conversions between offsets and bytes, through the index while the text is not ASCII.
    Utf16Positions positions() const;
    // A whole new text: emptied with room for about `size` bytes (beginText tells whether the editor was
    // read-only), the UTF-8 appended in pieces, then finished.
    bool beginText(qsizetype size);
    void appendText(QByteArrayView utf8);
    void endText(bool ascii, bool readOnly);
    long toBytes(int offset) const;
    int toOffset(long position) const;
    // A block selection or several selections, which the selection's start and end do not describe.
    bool selectionIsBlock() const;
    void clipboardCommand(unsigned int message);
    void changeComing();
    bool typeSeveralCharacters(const QKeyEvent& key);
    // A drag of local files, taken when someone opens them: true when the event was handled.
    bool takeFileDrop(QEvent& event);
    void reportChanges();

    QPointer<QsciScintilla> m_sci;
    QFont m_font;
    QList<QKeySequence> m_reserved;
    bool m_changePending = false;
    bool m_interactionPending = false;
    bool m_reportQueued = false;
    // A child of the widget.
    TextChanges* m_changes = nullptr;
};

} // namespace kelvane
