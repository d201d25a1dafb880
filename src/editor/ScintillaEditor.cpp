#include "editor/ScintillaEditor.h"

#include "editor/EditorAccessible.h"
#include "editor/EditorContextMenu.h"
#include "editor/Utf16Positions.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <string>

namespace kelvane {

namespace {
using Sci = QsciScintillaBase;

// A text of ASCII characters only needs no UTF-16 index: its byte positions are its offsets.
bool isAscii(const QByteArray& bytes)
{
    unsigned char bits = 0;
    for (const char c : bytes)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

// Scintilla's key code for a Qt key and modifiers, as QScintilla's own key bindings have it; 0 for a key
// Scintilla has no binding for.
int scintillaKey(QKeyCombination key)
{
    int modifiers = 0;
    const Qt::KeyboardModifiers qt = key.keyboardModifiers();
    if (qt & Qt::ShiftModifier)
        modifiers |= Sci::SCMOD_SHIFT;
    if (qt & Qt::ControlModifier)
        modifiers |= Sci::SCMOD_CTRL;
    if (qt & Qt::AltModifier)
        modifiers |= Sci::SCMOD_ALT;
    if (qt & Qt::MetaModifier)
        modifiers |= Sci::SCMOD_META;
    const int code = Sci::commandKey(key.key(), modifiers);
    return code == 0 ? 0 : code | (modifiers << 16);
}

bool isInteraction(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
} // namespace

int ScintillaEditor::modificationEventMask()
{
    // Before-notices tell of a change to come; fold changes keep folded blocks right.
    return Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE | Sci::SC_MOD_CHANGEFOLD;
}

ScintillaEditor::ScintillaEditor(QWidget* parent) : TextEditor(parent)
{
    m_sci = new QsciScintilla(parent);
    installEditorAccessible();
    m_sci->setProperty(editorAccessibleProperty, true);
    send(Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
    send(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(modificationEventMask()));
    send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    send(Sci::SCI_SETSCROLLWIDTH, 1);
    send(Sci::SCI_SETWRAPMODE, Sci::SC_WRAP_NONE);
    // The lines on the screen keep their measured layout between paints: Qt measures text slowly.
    send(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_PAGE);
    for (int margin = 0; margin < 5; ++margin)
        send(Sci::SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), 0);
    setFont(defaultEditorFont());
    m_changes = new TextChanges(*m_sci);

    connect(m_sci, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                if (type & Sci::SC_MOD_BEFOREINSERT)
                    m_changes->insertComing(position, length);
                if (type & Sci::SC_MOD_BEFOREDELETE)
                    m_changes->removalComing(position, length);
                if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))
                    changeComing();
            });
    connect(m_sci, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        reportChanges();
        if (updated & Sci::SC_UPDATE_SELECTION) {
            m_changes->caretMoved();
            Q_EMIT selectionChanged();
        }
    });
    m_sci->installEventFilter(this);
    m_sci->viewport()->installEventFilter(this);
}

ScintillaEditor::~ScintillaEditor()
{
    if (!m_sci)
        return;
    // The widget's last events and notices are of no interest to anyone any more.
    m_sci->removeEventFilter(this);
    m_sci->viewport()->removeEventFilter(this);
    disconnect(m_sci, nullptr, this, nullptr);
    delete m_sci.data();
}

long ScintillaEditor::send(unsigned int message, unsigned long w, long l) const
{
    return m_sci->SendScintilla(message, w, l);
}

Utf16Positions ScintillaEditor::positions() const
{
    return m_changes->positions();
}

long ScintillaEditor::toBytes(int offset) const
{
    return positions().toBytes(offset);
}

int ScintillaEditor::toOffset(long position) const
{
    return static_cast<int>(positions().toOffset(position));
}

QWidget& ScintillaEditor::widget() const
{
    return *m_sci;
}

void ScintillaEditor::changeComing()
{
    m_changePending = true;
    if (!m_reportQueued) {
        m_reportQueued = true;
        // A change typed or dropped is reported once Scintilla has made it.
        QMetaObject::invokeMethod(this, &ScintillaEditor::reportChanges, Qt::QueuedConnection);
    }
}

void ScintillaEditor::reportChanges()
{
    m_reportQueued = false;
    if (m_changePending) {
        m_changePending = false;
        m_changes->send();
        Q_EMIT contentsChanged();
    }
    if (m_interactionPending) {
        m_interactionPending = false;
        Q_EMIT userInteracted();
    }
}

bool ScintillaEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever the last event changed is done by the time the next one arrives.
    if (m_changePending || m_interactionPending)
        reportChanges();
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_reserved.contains(QKeySequence(key->keyCombination()))) {
            event->ignore(); // the window's shortcut runs
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu) {
        // Not QScintilla's stock menu, whose shortcuts are not this program's.
        const std::unique_ptr<QMenu> menu(createEditorContextMenu(*m_sci));
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (takeFileDrop(*event))
        return true;
    if (event->type() == QEvent::KeyPress && typeSeveralCharacters(*static_cast<QKeyEvent*>(event))) {
        m_interactionPending = true;
        reportChanges();
        return true;
    }
    if (isInteraction(event->type())) {
        m_interactionPending = true;
        if (!m_reportQueued) {
            m_reportQueued = true;
            QMetaObject::invokeMethod(this, &ScintillaEditor::reportChanges, Qt::QueuedConnection);
        }
    }
    return TextEditor::eventFilter(watched, event);
}

bool ScintillaEditor::takeFileDrop(QEvent& event)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto& drop = static_cast<QDropEvent&>(event);
    const QMimeData* data = drop.mimeData();
    if (!data || !data->hasUrls() || !isSignalConnected(QMetaMethod::fromSignal(&TextEditor::filesDropped)))
        return false;
    QStringList names;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return false;
        names << url.toLocalFile();
    }
    if (names.isEmpty())
        return false;
    drop.setDropAction(Qt::CopyAction); // the source keeps its files
    drop.accept();
    if (type == QEvent::Drop) {
        // After the drop is over: opening may ask about unsaved changes first.
        QMetaObject::invokeMethod(
            this, [this, names] { Q_EMIT filesDropped(names); }, Qt::QueuedConnection);
    }
    return true;
}

bool ScintillaEditor::typeSeveralCharacters(const QKeyEvent& key)
{
    // Scintilla takes a key's text as one character: a longer text (an input method's, or a character beyond
    // the first plane) would be dropped or would make it throw. It goes in as typed text instead.
    const QString typed = key.text();
    if (typed.size() < 2 || m_sci->isReadOnly() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    for (const QChar c : typed) {
        if (!c.isPrint() && !c.isSurrogate())
            return false;
    }
    replaceSelection(typed);
    send(Sci::SCI_SCROLLCARET);
    return true;
}

QString ScintillaEditor::text() const
{
    return QString::fromUtf8(textBytes());
}

QByteArrayView ScintillaEditor::textBytes() const
{
    const long size = send(Sci::SCI_GETLENGTH);
    const auto* data = static_cast<const char*>(m_sci->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, size);
}

std::array<QByteArrayView, 2> ScintillaEditor::textParts() const
{
    // A range pointer comes back as a long, too narrow for a pointer where long has 32 bits.
    if constexpr (sizeof(long) < sizeof(void*))
        return TextEditor::textParts();
    const long size = send(Sci::SCI_GETLENGTH);
    const long gap = std::clamp(send(Sci::SCI_GETGAPPOSITION), 0L, size);
    // Neither range crosses the gap, so neither moves it.
    auto range = [this](long start, long length) {
        return QByteArrayView(reinterpret_cast<const char*>(
                                  static_cast<quintptr>(send(Sci::SCI_GETRANGEPOINTER, start, length))),
                              length);
    };
    return {range(0, gap), range(gap, size - gap)};
}

void ScintillaEditor::setText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const bool readOnly = beginText(utf8.size());
    appendText(utf8);
    endText(utf8.size() == text.size(), readOnly);
}

void ScintillaEditor::setFileText(const QByteArray& fileBytes, TextEncoding encoding)
{
    const bool readOnly = beginText(fileBytes.size());
    // The pieces gathered into a buffer of their own: tens of thousands of single appends cost more.
    constexpr size_t chunkSize = 1 << 20;
    std::string chunk;
    chunk.reserve(chunkSize);
    forEachEditorPiece(fileBytes, encoding, [&](QByteArrayView piece) {
        if (chunk.size() + size_t(piece.size()) > chunkSize) {
            appendText(QByteArrayView(chunk.data(), qsizetype(chunk.size())));
            chunk.clear();
        }
        if (size_t(piece.size()) >= chunkSize)
            appendText(piece);
        else
            chunk.append(piece.data(), size_t(piece.size()));
    });
    appendText(QByteArrayView(chunk.data(), qsizetype(chunk.size())));
    endText(isAscii(fileBytes), readOnly);
}

void ScintillaEditor::setFileText(TextFileReader& reader)
{
    const bool readOnly = beginText(qsizetype(reader.editorSize()));
    try {
        reader.forEachEditorPiece([this](QByteArrayView piece) { appendText(piece); });
    } catch (const FailureError&) {
        send(Sci::SCI_CLEARALL);
        endText(true, readOnly);
        throw;
    }
    endText(reader.isAscii(), readOnly);
}

bool ScintillaEditor::beginText(qsizetype size)
{
    // The index is built after the text is in, in one pass, and only for a text that needs it.
    m_changes->newTextComing();
    const bool readOnly = send(Sci::SCI_GETREADONLY) != 0;
    send(Sci::SCI_SETREADONLY, 0);
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    send(Sci::SCI_CLEARALL);
    // Room for all of it at once, so the buffer does not grow and copy itself piece by piece, and up to
    // 1 MB more: the first key typed would otherwise make it copy the whole text into fresh memory.
    const qsizetype typingRoom = qMin<qsizetype>(size, qsizetype(1) << 20);
    send(Sci::SCI_ALLOCATE, static_cast<unsigned long>(size + typingRoom) + 1);
    return readOnly;
}

void ScintillaEditor::appendText(QByteArrayView utf8)
{
    // With its length: a text may hold NUL characters.
    if (!utf8.isEmpty())
        m_sci->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
}

void ScintillaEditor::endText(bool ascii, bool readOnly)
{
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_EMPTYUNDOBUFFER);
    m_changes->newTextDone(ascii);
    send(Sci::SCI_GOTOPOS, 0);
    send(Sci::SCI_SETREADONLY, readOnly ? 1 : 0);
    m_changePending = true;
    reportChanges();
    Q_EMIT selectionChanged();
}

int ScintillaEditor::length() const
{
    return static_cast<int>(positions().length());
}

int ScintillaEditor::selectionStart() const
{
    return toOffset(send(Sci::SCI_GETSELECTIONSTART));
}

int ScintillaEditor::selectionEnd() const
{
    return toOffset(send(Sci::SCI_GETSELECTIONEND));
}

bool ScintillaEditor::selectionIsBlock() const
{
    return send(Sci::SCI_SELECTIONISRECTANGLE) != 0 || send(Sci::SCI_GETSELECTIONS) > 1;
}

QString ScintillaEditor::selectedText() const
{
    if (selectionIsBlock()) {
        // Each line's piece, joined by line feeds.
        const long size = m_sci->SendScintilla(Sci::SCI_GETSELTEXT, 0UL, static_cast<void*>(nullptr));
        QByteArray buffer(size + 1, '\0');
        m_sci->SendScintilla(Sci::SCI_GETSELTEXT, 0UL, static_cast<void*>(buffer.data()));
        return QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
    }
    const long start = send(Sci::SCI_GETSELECTIONSTART);
    const long end = send(Sci::SCI_GETSELECTIONEND);
    if (end <= start)
        return QString();
    QByteArray buffer(end - start + 1, Qt::Uninitialized);
    m_sci->SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, buffer.data());
    return QString::fromUtf8(buffer.constData(), end - start);
}

void ScintillaEditor::select(int start, int length)
{
    const long anchor = toBytes(start);
    const long caret = toBytes(start + length);
    // Lines in a folded block are shown first.
    send(Sci::SCI_ENSUREVISIBLE,
         static_cast<unsigned long>(send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(anchor))));
    send(Sci::SCI_ENSUREVISIBLE,
         static_cast<unsigned long>(send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret))));
    send(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(anchor), caret);
    Q_EMIT selectionChanged();
}

void ScintillaEditor::replaceBytes(qsizetype start, qsizetype end, QByteArrayView utf8)
{
    send(Sci::SCI_BEGINUNDOACTION);
    send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), static_cast<long>(end));
    // Scintilla wants a text even for none.
    m_sci->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()),
                         utf8.isEmpty() ? "" : utf8.data());
    send(Sci::SCI_ENDUNDOACTION);
    send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(start + utf8.size()));
    reportChanges();
    Q_EMIT selectionChanged();
}

void ScintillaEditor::replaceSelection(const QString& text)
{
    if (selectionIsBlock() && !m_sci->isReadOnly()) {
        // As Ctrl+V does: the block goes, then the text goes in where the block began.
        long start = send(Sci::SCI_GETLENGTH);
        for (long n = send(Sci::SCI_GETSELECTIONS) - 1; n >= 0; --n)
            start = qMin(start, send(Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(n)));
        send(Sci::SCI_BEGINUNDOACTION);
        m_sci->SendScintilla(Sci::SCI_REPLACESEL, "");
        replaceBytes(start, start, text.toUtf8());
        send(Sci::SCI_ENDUNDOACTION);
        return;
    }
    replaceBytes(send(Sci::SCI_GETSELECTIONSTART), send(Sci::SCI_GETSELECTIONEND), text.toUtf8());
}

void ScintillaEditor::replaceRange(int start, int length, const QString& text)
{
    replaceBytes(toBytes(start), toBytes(start + length), text.toUtf8());
}

void ScintillaEditor::clipboardCommand(unsigned int message)
{
    send(message);
    reportChanges();
    Q_EMIT selectionChanged();
}

void ScintillaEditor::cut()
{
    if (send(Sci::SCI_GETSELECTIONEMPTY))
        QGuiApplication::clipboard()->setText(QString());
    else
        clipboardCommand(Sci::SCI_CUT);
}

void ScintillaEditor::copy()
{
    if (send(Sci::SCI_GETSELECTIONEMPTY))
        QGuiApplication::clipboard()->setText(QString());
    else
        clipboardCommand(Sci::SCI_COPY);
}

void ScintillaEditor::paste()
{
    clipboardCommand(Sci::SCI_PASTE);
}

bool ScintillaEditor::canUndo() const
{
    return send(Sci::SCI_CANUNDO) != 0;
}

void ScintillaEditor::undo()
{
    send(Sci::SCI_UNDO);
    reportChanges();
    Q_EMIT selectionChanged();
}

void ScintillaEditor::beginUndoGroup()
{
    send(Sci::SCI_BEGINUNDOACTION);
}

void ScintillaEditor::endUndoGroup()
{
    send(Sci::SCI_ENDUNDOACTION);
}

int ScintillaEditor::lineOf(int position) const
{
    return static_cast<int>(positions().lineOfOffset(position));
}

int ScintillaEditor::lineCount() const
{
    return static_cast<int>(send(Sci::SCI_GETLINECOUNT));
}

void ScintillaEditor::scrollLineToTop(int line)
{
    send(Sci::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
    send(Sci::SCI_SETFIRSTVISIBLELINE,
         static_cast<unsigned long>(send(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line))));
}

int ScintillaEditor::firstVisibleLine() const
{
    return static_cast<int>(
        send(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(send(Sci::SCI_GETFIRSTVISIBLELINE))));
}

void ScintillaEditor::setFont(const QFont& font)
{
    m_font = font;
    // Every style shows the chosen font: the plain text's and, with highlighting, each of the lexer's.
    if (QsciLexer* lexer = m_sci->lexer()) {
        lexer->setDefaultFont(font);
        lexer->setFont(font, -1);
    } else {
        m_sci->setFont(font);
    }
    m_sci->setMarginsFont(font);
}

QFont ScintillaEditor::font() const
{
    return m_font;
}

void ScintillaEditor::setReadOnly(bool readOnly)
{
    m_sci->setReadOnly(readOnly);
}

void ScintillaEditor::setReservedShortcuts(const QList<QKeySequence>& shortcuts)
{
    m_reserved = shortcuts;
    // A window's shortcut that is disabled must not fall through to Scintilla's binding of the key either.
    for (const QKeySequence& shortcut : shortcuts) {
        if (shortcut.count() == 1) {
            if (const int key = scintillaKey(shortcut[0]))
                send(Sci::SCI_CLEARCMDKEY, static_cast<unsigned long>(key));
        }
    }
}

} // namespace kelvane
