/*
 * Exposes a Scintilla editor to assistive technology through Qt's accessibility, with text and
 * editable-text interfaces, and reports changes to its text. Readers see UTF-16 offsets, which
 * Utf16Positions converts to and from Scintilla's UTF-8 byte positions. TextChanges, a child of
 * the editor, is told of each change before it happens: insertComing and removalComing for each
 * edit, newTextComing and newTextDone around a whole new text. It gathers these into change
 * records, and send() later reports them as Qt events, or to a recorder when one is set. It also
 * keeps the position index on only while the text holds non-ASCII bytes.
 */
#include "editor/EditorAccessible.h"
#include "editor/Scintilla.h"

#include "editor/TextBoundaries.h"
#include "editor/Utf16Positions.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

namespace kelvane {

namespace {

using Sci = QsciScintillaBase;

// A function-local static, so the recorder exists at its first use; it stays empty until
// setAccessibilityRecorder gives one.
std::function<void(QAccessibleEvent&)>& recorder()
{
    static std::function<void(QAccessibleEvent&)> instance;
    return instance;
}

// Whether anyone is told of changes: a reader's bridge, or a recorder.
bool readerListens()
{
    return recorder() || QAccessible::isActive();
}

void tell(QAccessibleEvent& event)
{
    // A recorder takes the events in place of Qt, so they never also reach an assistive
    // technology.
    if (recorder())
        recorder()(event);
    else
        QAccessible::updateAccessibility(&event);
}

class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface
{
public:
    explicit EditorAccessible(Sci& editor)
        : QAccessibleWidget(&editor, QAccessible::EditableText), m_editor(editor)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // static_cast adjusts this to each base's own subobject, which differs between the bases
        // of the multiple inheritance.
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
        // Read from the editor at each question, so a change of read-only mode shows without an
        // event.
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
        // Only the main selection is offered; with none, both offsets stay 0.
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
        // Collapses the selection onto the caret, so the caret stays where it was.
        if (selectionIndex == 0)
            send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // Start becomes the anchor and end the caret, so a reader can select backwards.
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
        // SCI_GETTEXTRANGE writes a NUL after the range: one spare byte, which is left out of the
        // decoded text.
        QByteArray buffer(end - start + 1, Qt::Uninitialized);
        send(Sci::SCI_GETTEXTRANGE, start, end, buffer.data());
        return QString::fromUtf8(buffer.constData(), end - start);
    }
    // A reader asks at every caret move: answered from the lines around the offset, not the whole text.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override
    {
        return textNear(TextSide::Before, offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override
    {
        return textNear(TextSide::At, offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override
    {
        return textNear(TextSide::After, offset, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(positions().length()); }
    QRect characterRect(int offset) const override
    {
        const auto position = static_cast<unsigned long>(bytes(offset));
        // Coordinates inside the viewport, mapped to screen coordinates below, since readers ask
        // in those.
        const int x = static_cast<int>(send(Sci::SCI_POINTXFROMPOSITION, 0, static_cast<long>(position)));
        const int y = static_cast<int>(send(Sci::SCI_POINTYFROMPOSITION, 0, static_cast<long>(position)));
        const int height = static_cast<int>(send(Sci::SCI_TEXTHEIGHT, 0));
        const int next = static_cast<int>(send(Sci::SCI_POSITIONAFTER, position));
        // The width reaches the next character's left edge, and is at least 1, so the rectangle is
        // never empty.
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
        // Scintilla gives -1 for a point away from the text, and -1 is passed on as no character.
        return position < 0 ? -1 : offset(position);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // SCI_SCROLLRANGE takes the secondary position first, so the start is the one kept in view
        // when the two do not both fit.
        send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(bytes(endIndex)), bytes(startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        // No text attributes are offered; the empty run at offset says so.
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
        // A read-only editor refuses a reader's edits just as it refuses typing.
        if (send(Sci::SCI_GETREADONLY))
            return;
        const QByteArray utf8 = text.toUtf8();
        send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(bytes(startOffset)), bytes(endOffset));
        // REPLACETARGET is given the byte length of the UTF-8, not the QString's length.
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
    // offset() maps a Scintilla byte position to a UTF-16 offset and bytes() maps back; each
    // builds its Utf16Positions afresh.
    int offset(long position) const { return static_cast<int>(positions().toOffset(position)); }
    long bytes(int offset) const { return positions().toBytes(offset); }

    // Asked afresh at each question: the editor keeps the index only while its text is not ASCII, and
    // looks at its last change first.
    Utf16Positions positions() const
    {
        // TextChanges is found as a direct child, and asking it first settles a pending insertion,
        // so the index covers it. Without a TextChanges, a Utf16Positions is made from the editor
        // alone.
        auto* changes = m_editor.findChild<TextChanges*>(QString(), Qt::FindDirectChildrenOnly);
        return changes ? changes->positions() : Utf16Positions(m_editor);
    }

    QString textNear(TextSide side, int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                     int* endOffset) const;

    Sci& m_editor;
};

// Characters, words and sentences never run across a line end, so a few whole lines around the offset give
// the answer the whole text would. The lines grow while the answer reaches their edge (blank lines between
// two words), up to this many characters; a longer line is cut around the offset.
constexpr int largestSearch = 1 << 16;

QString EditorAccessible::textNear(TextSide side, int offset, QAccessible::TextBoundaryType boundaryType,
                                   int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const Utf16Positions positions = this->positions();
    const long count = positions.length();
    // -1 stands for the end of the text.
    if (offset == -1)
        offset = int(count);
    // An empty text, or an offset outside it, answers nothing and leaves both offsets at -1.
    if (offset < 0 || offset > count || count == 0)
        return QString();
    if (boundaryType == QAccessible::NoBoundary) {
        *startOffset = 0;
        *endOffset = int(count);
        return text(0, int(count));
    }
    const long line = positions.lineOfOffset(offset);
    // The first window is the line before, the offset's own line and the line after; endLine is
    // the first line left out.
    long firstLine = qMax(0L, line - 1);
    long endLine = line + 2;
    for (long grow = 2;; grow *= 2) {
        long from = positions.lineStart(firstLine);
        long to = positions.lineStart(endLine);
        const bool cut = to - from > largestSearch;
        if (cut) {
            // Cut at character boundaries: the offsets are those of the bytes the cut lands on.
            from = positions.toOffset(bytes(int(qMax(from, offset - long(largestSearch / 2)))));
            to = positions.toOffset(bytes(int(qMin(to, offset + long(largestSearch / 2)))));
        }
        const QString lines = text(int(from), int(to));
        int start = -1;
        int end = -1;
        const QString found = textAround(side, lines, int(offset - from), boundaryType, &start, &end);
        // The answer reaches an edge of these lines, or was not found in them: more lines may change it.
        const bool openBefore = from > 0 && (start == 0 || (start < 0 && side == TextSide::Before));
        const bool openAfter = to < count && (end == lines.size() || (end < 0 && side == TextSide::After));
        // A cut window is final, and so is one already over the limit. Otherwise only an answer
        // clear of both open edges ends the search.
        if (cut || (!openBefore && !openAfter) || to - from > largestSearch) {
            if (start >= 0) {
                *startOffset = int(from) + start;
                *endOffset = int(from) + end;
            }
            return found;
        }
        if (openBefore)
            firstLine = qMax(0L, firstLine - grow);
        if (openAfter)
            endLine += grow;
    }
}

QAccessibleInterface* editorAccessibleFactory(const QString&, QObject* object)
{
    // Only the program's own editors keep the line index wherever the text is not ASCII.
    auto* editor = qobject_cast<Sci*>(object);
    // nullptr leaves any other widget to Qt's own factories.
    if (editor && editor->property(editorAccessibleProperty).toBool())
        return new EditorAccessible(*editor);
    return nullptr;
}

} // namespace

void installEditorAccessible()
{
    // The static's initializer runs only once, so calling this again never installs the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(editorAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void setAccessibilityRecorder(std::function<void(QAccessibleEvent&)> record)
{
    // An empty function sends the events to Qt again.
    recorder() = std::move(record);
}

// Parented to the editor, so the accessible interface finds it as a direct child and it is deleted
// with the editor.
TextChanges::TextChanges(QsciScintillaBase& editor) : QObject(&editor), m_editor(editor) {}

Utf16Positions TextChanges::positions()
{
    // The pending insertion is settled first, so the positions include it.
    settle();
    return Utf16Positions(m_editor);
}

void TextChanges::useIndex(bool on)
{
    // Only a real change calls keepIndex or releaseIndex, so the two stay paired.
    if (on == m_indexed)
        return;
    m_indexed = on;
    if (on)
        Utf16Positions::keepIndex(m_editor);
    else
        Utf16Positions::releaseIndex(m_editor);
}

void TextChanges::settle()
{
    if (m_insertedAt < 0)
        return;
    // The insertion was announced before its text existed; its length is clamped to what now
    // follows at.
    const long length = qMin(m_insertedLength, m_editor.SendScintilla(Sci::SCI_GETLENGTH) - m_insertedAt);
    const long at = m_insertedAt;
    // Cleared first, so the pending insertion is handled only once.
    m_insertedAt = -1;
    // A reader that came between the notice and now hears of the next change.
    const bool listens = m_insertedOffset >= 0 && readerListens();
    // With the index already kept and no reader, the inserted bytes need not be read at all.
    if (length <= 0 || (m_indexed && !listens))
        return;
    const auto* text = reinterpret_cast<const char*>(static_cast<intptr_t>(
        m_editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(at), length)));
    const QByteArrayView bytes(text, length);
    // The first non-ASCII byte inserted turns the index on. In ASCII text, byte positions and
    // UTF-16 offsets agree, so no index is needed.
    if (!m_indexed && std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }))
        useIndex(true);
    if (!listens)
        return;
    // Typing "a" at offset 5 and then "b" at 6 makes the single change {5, "", "ab"}. Typing "a"
    // over "xyz" at 5 turns the removal {5, "xyz", ""} into {5, "xyz", "a"}.
    const QString inserted = QString::fromUtf8(bytes);
    // Typed over a selection, or a text put in piece by piece: one change.
    if (!m_changes.empty() && m_changes.back().offset + m_changes.back().inserted.size() == m_insertedOffset)
        m_changes.back().inserted += inserted;
    else
        m_changes.push_back({m_insertedOffset, QString(), inserted});
}

void TextChanges::insertComing(long position, long length)
{
    // An earlier insertion is settled first, since only one can be pending.
    settle();
    // During a new text the pieces are not followed; newTextDone records the whole text at once.
    if (m_newText || length <= 0)
        return;
    m_insertedAt = position;
    m_insertedLength = length;
    // The offset is taken now, before the text moves. -1, when no reader listens, tells settle to
    // record nothing.
    m_insertedOffset = readerListens() ? int(Utf16Positions(m_editor).toOffset(position)) : -1;
}

void TextChanges::removalComing(long position, long length)
{
    settle();
    if (m_newText || length <= 0 || !readerListens())
        return;
    // The offset and the removed text are read now, while the bytes still exist.
    const int offset = int(Utf16Positions(m_editor).toOffset(position));
    const auto* text = reinterpret_cast<const char*>(static_cast<intptr_t>(
        m_editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length)));
    const QString removed = QString::fromUtf8(text, length);
    // Repeated removals at one offset, as with forward deletes, merge into one removal. Backspaces
    // remove at falling offsets and stay separate changes.
    if (!m_changes.empty() && m_changes.back().inserted.isEmpty() && m_changes.back().offset == offset)
        m_changes.back().removed += removed;
    else
        m_changes.push_back({offset, removed, QString()});
}

void TextChanges::newTextComing()
{
    // The old text is reported as removed, in one change, before Scintilla replaces it.
    removalComing(0, m_editor.SendScintilla(Sci::SCI_GETLENGTH));
    m_newText = true;
    // The index is dropped while the text is replaced; newTextDone decides again.
    useIndex(false);
}

void TextChanges::newTextDone(bool ascii)
{
    m_newText = false;
    // The caller says whether the new text is ASCII, so it is not scanned here.
    useIndex(!ascii);
    if (!readerListens())
        return;
    // The whole text is one insertion at 0. After the removal at 0 from newTextComing, it merges
    // into one change, reported as an update.
    m_insertedAt = 0;
    m_insertedLength = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    m_insertedOffset = 0;
    settle();
}

void TextChanges::send()
{
    settle();
    std::vector<Change> changes;
    // Swapped out first, so the changes are dropped even when no reader listens any more.
    changes.swap(m_changes);
    if (!readerListens())
        return;
    for (const Change& change : changes) {
        // Each kind as Qt's bridge expects it: the event's type tells which fields it carries.
        if (change.removed.isEmpty()) {
            QAccessibleTextInsertEvent event(&m_editor, change.offset, change.inserted);
            tell(event);
        } else if (change.inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(&m_editor, change.offset, change.removed);
            tell(event);
        } else {
            QAccessibleTextUpdateEvent event(&m_editor, change.offset, change.removed, change.inserted);
            tell(event);
        }
    }
    // Typing moves the caret without Scintilla telling of a new selection.
    if (!changes.empty())
        caretMoved();
}

void TextChanges::caretMoved()
{
    const long start = m_editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    // A selection change needs moved bounds and a selection that is, or was, non-empty: moving a
    // bare caret from 4 to 7 is no selection change.
    const bool selectionChanged = (start != m_selectionStart || end != m_selectionEnd) &&
                                  (start != end || m_selectionStart != m_selectionEnd);
    // Stored even without a reader, so the next comparison starts from the editor's present
    // selection.
    m_selectionStart = start;
    m_selectionEnd = end;
    if (!readerListens())
        return;
    const Utf16Positions positions = this->positions();
    if (selectionChanged) {
        QAccessibleTextSelectionEvent event(&m_editor, int(positions.toOffset(start)),
                                            int(positions.toOffset(end)));
        tell(event);
    }
    // The caret's position is reported on every call, whether or not the selection changed.
    QAccessibleTextCursorEvent event(&m_editor,
                                     int(positions.toOffset(m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS))));
    tell(event);
}

} // namespace kelvane
