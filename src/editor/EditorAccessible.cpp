#include "editor/EditorAccessible.h"
#include "editor/Scintilla.h"

#include "editor/Utf16Positions.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kelvane {

namespace {

using Sci = QsciScintillaBase;

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface
{
public:
    explicit EditorAccessible(Sci& editor)
        : QAccessibleWidget(&editor, QAccessible::EditableText), m_editor(editor), m_positions(editor)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = send(Sci::SCI_GETREADONLY) != 0;
        s.editable = !s.readOnly;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        *startOffset = offset(send(Sci::SCI_GETSELECTIONSTART));
        *endOffset = offset(send(Sci::SCI_GETSELECTIONEND));
    }
    int selectionCount() const override
    {
        return send(Sci::SCI_GETSELECTIONSTART) != send(Sci::SCI_GETSELECTIONEND) ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            send(Sci::SCI_SETSEL, static_cast<unsigned long>(bytes(startOffset)), bytes(endOffset));
    }
    int cursorPosition() const override { return offset(send(Sci::SCI_GETCURRENTPOS)); }
    void setCursorPosition(int position) override
    {
        send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(bytes(position)));
    }
    QString text(int startOffset, int endOffset) const override
    {
        const long start = bytes(startOffset);
        const long end = bytes(endOffset);
        if (end <= start)
            return QString();
        QByteArray buffer(end - start + 1, Qt::Uninitialized);
        send(Sci::SCI_GETTEXTRANGE, start, end, buffer.data());
        return QString::fromUtf8(buffer.constData(), end - start);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        // A line is what a reader asks for most: answered from the line index, not from the whole text.
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
        const auto line = static_cast<unsigned long>(m_positions.lineOfOffset(offset));
        *startOffset = this->offset(send(Sci::SCI_POSITIONFROMLINE, line));
        *endOffset = this->offset(send(Sci::SCI_POSITIONFROMLINE, line + 1));
        if (*endOffset < *startOffset)
            *endOffset = characterCount();
        return text(*startOffset, *endOffset);
    }
    int characterCount() const override { return static_cast<int>(m_positions.length()); }
    QRect characterRect(int offset) const override
    {
        const auto position = static_cast<unsigned long>(bytes(offset));
        const int x = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, static_cast<long>(position)));
        const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, static_cast<long>(position)));
        const int height = static_cast<int>(send(Sci::SCI_TEXTHEIGHT, 0));
        const int next = static_cast<int>(send(Sci::SCI_POSITIONAFTER, position));
        const int width =
            qMax(1, static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, static_cast<long>(next))) - x);
        const QPoint topLeft = m_editor.viewport()->mapToGlobal(QPoint(x, y));
        return QRect(topLeft, QSize(width, height));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = m_editor.viewport()->mapFromGlobal(point);
        const long position =
            send(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(local.x()), local.y());
        return position < 0 ? -1 : offset(position);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(bytes(endIndex)), bytes(startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (send(Sci::SCI_GETREADONLY))
            return;
        const QByteArray utf8 = text.toUtf8();
        send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(bytes(startOffset)), bytes(endOffset));
        send(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    }

private:
    long send(unsigned int message, unsigned long w = 0, long l = 0) const
    {
        return m_editor.SendScintilla(message, w, l);
    }
    long send(unsigned int message, unsigned long w, const char* l) const
    {
        return m_editor.SendScintilla(message, static_cast<uintptr_t>(w), l);
    }
    long send(unsigned int message, long start, long end, char* buffer) const
    {
        return m_editor.SendScintilla(message, start, end, buffer);
    }
    int offset(long position) const { return static_cast<int>(m_positions.toOffset(position)); }
    long bytes(int offset) const { return m_positions.toBytes(offset); }

    Sci& m_editor;
    const Utf16Positions m_positions;
};

QAccessibleInterface* editorAccessibleFactory(const QString&, QObject* object)
{
    // Only the program's own editors keep the line index wherever the text is not ASCII.
    auto* editor = qobject_cast<Sci*>(object);
    if (editor && editor->property(editorAccessibleProperty).toBool())
        return new EditorAccessible(*editor);
    return nullptr;
}

} // namespace

void installEditorAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(editorAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void notifyTextChanged(QsciScintillaBase& editor)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(&editor, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&event);
}

void notifyCaretMoved(QsciScintillaBase& editor)
{
    if (!QAccessible::isActive())
        return;
    const Utf16Positions positions(editor);
    QAccessibleTextCursorEvent event(
        &editor,
        static_cast<int>(positions.toOffset(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS))));
    QAccessible::updateAccessibility(&event);
}

} // namespace kelvane
