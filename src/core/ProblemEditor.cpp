/*
 * Implements the TextEditor interface on a QPlainTextEdit subclass. It translates the interface's
 * plain positions and line numbers into Qt's document, cursor and block model. The inner widget
 * forwards its text and selection signals, and it reports key, mouse, focus and drop events as
 * interaction on the owning editor. Text leaving the editor through text(), selectedText() or the
 * clipboard has Qt's paragraph and line separators turned into line feeds. Undo groups nest
 * through a depth counter, so only the outermost begin and end reach Qt.
 */
#include "core/ProblemEditor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvane {

namespace {
// Every character the document holds, line breaks as line feeds. QTextDocument::toPlainText shows a
// no-break space as a blank, so text saved from it would lose its no-break spaces.
QString heldText(const QTextDocument& document)
{
    // toRawText keeps no-break spaces as they are but marks breaks with U+2029 or U+2028, which
    // the loop rewrites in place.
    QString text = document.toRawText();
    // data() detaches the string once, so writing through the pointer changes only this copy.
    QChar* const data = text.data();
    for (qsizetype i = 0, size = text.size(); i < size; ++i) {
        if (data[i] == QChar::ParagraphSeparator || data[i] == QChar::LineSeparator)
            data[i] = QLatin1Char('\n');
    }
    return text;
}

QString selectionOf(const QTextCursor& cursor)
{
    // selectedText marks line breaks with U+2029 and U+2028; both become line feeds, matching
    // text().
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
} // namespace

// The widget: leaves the reserved shortcuts to the window, reports interaction, and puts plain text with
// its no-break spaces on the clipboard.
class PlainTextWidget : public QPlainTextEdit
{
public:
    PlainTextWidget(ProblemEditor& editor, QWidget* parent) : QPlainTextEdit(parent), m_editor(editor) {}

    QList<QKeySequence> reserved;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Ignoring a reserved combination in ShortcutOverride keeps the editor from taking it
            // as a key press, so the window's shortcut gets it.
            if (reserved.contains(QKeySequence(key->keyCombination()))) {
                e->ignore();
                return false;
            }
        }
        return QPlainTextEdit::event(e);
    }
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* data = new QMimeData;
        // A copied or dragged selection carries plain text only, its line breaks as line feeds.
        data->setText(selectionOf(textCursor()));
        return data;
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // The base handler runs first in each override, so listeners of userInteracted see the
        // text and cursor after the event.
        QPlainTextEdit::keyPressEvent(e);
        Q_EMIT m_editor.userInteracted();
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QPlainTextEdit::keyReleaseEvent(e);
        Q_EMIT m_editor.userInteracted();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QPlainTextEdit::mousePressEvent(e);
        Q_EMIT m_editor.userInteracted();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QPlainTextEdit::mouseDoubleClickEvent(e);
        Q_EMIT m_editor.userInteracted();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        Q_EMIT m_editor.userInteracted();
    }
    void dropEvent(QDropEvent* e) override
    {
        QPlainTextEdit::dropEvent(e);
        Q_EMIT m_editor.userInteracted();
    }

private:
    ProblemEditor& m_editor;
};

ProblemEditor::ProblemEditor(QWidget* parent) : TextEditor(parent)
{
    // The widget's parent is the given parent rather than this editor; the destructor deletes it,
    // and the QPointer reads null if the parent deleted it first.
    m_widget = new PlainTextWidget(*this, parent);
    m_widget->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_widget->setFont(defaultEditorFont());
    connect(m_widget, &QPlainTextEdit::textChanged, this, &TextEditor::contentsChanged);
    connect(m_widget, &QPlainTextEdit::selectionChanged, this, &TextEditor::selectionChanged);
    // A moving caret with no selection also changes selectionStart, so cursor moves are reported
    // as selection changes too.
    connect(m_widget, &QPlainTextEdit::cursorPositionChanged, this, &TextEditor::selectionChanged);
}

ProblemEditor::~ProblemEditor()
{
    delete m_widget.data();
}

QWidget& ProblemEditor::widget() const
{
    return *m_widget;
}

QString ProblemEditor::text() const
{
    return heldText(*m_widget->document());
}

void ProblemEditor::setText(const QString& text)
{
    m_widget->setPlainText(text);
}

int ProblemEditor::length() const
{
    // An empty document holds one character, its closing separator, so its length is 0.
    return m_widget->document()->characterCount() - 1; // without the document's closing separator
}

int ProblemEditor::selectionStart() const
{
    return m_widget->textCursor().selectionStart();
}

int ProblemEditor::selectionEnd() const
{
    return m_widget->textCursor().selectionEnd();
}

QString ProblemEditor::selectedText() const
{
    return selectionOf(m_widget->textCursor());
}

void ProblemEditor::select(int start, int length)
{
    // A fresh cursor anchors at start and moves to start plus length, so the selection runs
    // forward; select(4, 3) covers positions 4 to 7.
    QTextCursor cursor(m_widget->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    m_widget->setTextCursor(cursor);
    m_widget->ensureCursorVisible();
}

void ProblemEditor::replaceSelection(const QString& text)
{
    QTextCursor cursor = m_widget->textCursor();
    // insertText replaces the current selection and leaves the caret after the inserted text.
    cursor.insertText(text);
    m_widget->setTextCursor(cursor);
}

void ProblemEditor::replaceRange(int start, int length, const QString& text)
{
    QTextCursor cursor(m_widget->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    // The caret ends after the replacement text rather than at the old range.
    m_widget->setTextCursor(cursor);
}

bool ProblemEditor::canUndo() const
{
    return m_widget->document()->isUndoAvailable();
}

void ProblemEditor::undo()
{
    m_widget->undo();
}

void ProblemEditor::beginUndoGroup()
{
    // For begin, begin, end, end only the first begin (depth 0 to 1) and the last end (1 to 0)
    // reach Qt, giving one undo step.
    if (m_groupDepth++ == 0)
        m_widget->textCursor().beginEditBlock();
}

void ProblemEditor::endUndoGroup()
{
    if (--m_groupDepth == 0)
        m_widget->textCursor().endEditBlock();
}

int ProblemEditor::lineOf(int position) const
{
    // Positions map to 0-based block numbers, and with wrapping off each block is one line.
    return m_widget->document()->findBlock(position).blockNumber();
}

int ProblemEditor::lineCount() const
{
    return m_widget->document()->blockCount();
}

void ProblemEditor::scrollLineToTop(int line)
{
    // Without wrapping the vertical scroll value counts lines from the top of the text.
    QScrollBar* bar = m_widget->verticalScrollBar();
    bar->setValue(bar->minimum());
    // Scroll values count lines, so this value puts that line at the top; a line past the bar's
    // maximum stops at the maximum.
    bar->setValue(line);
}

int ProblemEditor::firstVisibleLine() const
{
    // Read back from the scroll value, the counterpart of scrollLineToTop.
    return m_widget->verticalScrollBar()->value();
}

void ProblemEditor::setFont(const QFont& font)
{
    m_widget->setFont(font);
}

QFont ProblemEditor::font() const
{
    return m_widget->font();
}

void ProblemEditor::setReadOnly(bool readOnly)
{
    m_widget->setReadOnly(readOnly);
}

void ProblemEditor::setReservedShortcuts(const QList<QKeySequence>& shortcuts)
{
    // Read by the widget's event() on each ShortcutOverride.
    m_widget->reserved = shortcuts;
}

} // namespace kelvane
