/*
 * Offers completions in the editor's Scintilla list as the user types. The constructor sets how
 * the list behaves, connects the character-added notification and filters the editor's key events.
 * Each typed word character and each complete() call lead to show(), which reads the word before
 * the caret, asks the quiet callback whether this spot is silent, and rebuilds the library index
 * only when the lists from words differ in address or size. It then adds the text's own names and
 * shows the list. The event filter closes a list whose chosen entry already equals the typed word,
 * so Return still ends the line.
 */
#include "editor/ProblemCompletion.h"

#include "editor/Scintilla.h"

#include <QKeyEvent>

#include <algorithm>

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

// Entries of the list are separated by line feeds: object names may hold blanks.
constexpr char separator = '\n';

} // namespace

ProblemCompletion::ProblemCompletion(QsciScintilla& editor, std::function<QList<const QStringList*>()> words,
                                     std::function<QStringList(const QString&)> names,
                                     std::function<bool(long)> quiet, QObject* parent)
    : QObject(parent), m_editor(editor), m_words(std::move(words)), m_names(std::move(names)),
      m_quiet(std::move(quiet))
{
    m_editor.SendScintilla(Base::SCI_AUTOCSETSEPARATOR, long(separator));
    // The type separator is moved off its default so that entry text is not cut at a type marker.
    m_editor.SendScintilla(Base::SCI_AUTOCSETTYPESEPARATOR, long('\x01'));
    m_editor.SendScintilla(Base::SCI_AUTOCSETIGNORECASE, 1L);
    m_editor.SendScintilla(Base::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                           long(Base::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE));
    // Scintilla sorts the joined list itself, so the library and name lists need not be merged in
    // order.
    m_editor.SendScintilla(Base::SCI_AUTOCSETORDER, long(Base::SC_ORDER_PERFORMSORT));
    m_editor.SendScintilla(Base::SCI_AUTOCSETMAXHEIGHT, 12L);
    connect(&m_editor, &QsciScintillaBase::SCN_CHARADDED, this, &ProblemCompletion::charAdded);
    m_editor.installEventFilter(this);
}

bool ProblemCompletion::eventFilter(QObject* watched, QEvent* event)
{
    // A word typed in full is finished: Return ends the line instead of taking the same word again.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only plain Return or Enter counts; the event always goes on to the editor, which then
        // inserts a line end because the list is closed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier && m_editor.SendScintilla(Base::SCI_AUTOCACTIVE) &&
            chosenIsTyped())
            m_editor.SendScintilla(Base::SCI_AUTOCCANCEL);
    }
    return QObject::eventFilter(watched, event);
}

bool ProblemCompletion::chosenIsTyped() const
{
    // A null buffer asks only for the length in bytes, excluding the terminator.
    const long length =
        m_editor.SendScintilla(Base::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<void*>(nullptr));
    if (length <= 0)
        return false;
    // One byte more than the length for the terminator, zero-filled so that truncate finds the end
    // even if less is written.
    QByteArray chosen(length + 1, '\0');
    m_editor.SendScintilla(Base::SCI_AUTOCGETCURRENTTEXT, 0UL, chosen.data());
    chosen.truncate(qstrnlen(chosen.constData(), chosen.size()));
    const long caret = m_editor.SendScintilla(Base::SCI_GETCURRENTPOS);
    const long start = m_editor.SendScintilla(Base::SCI_WORDSTARTPOSITION, caret, 1L);
    // Byte lengths must match before the texts are compared, so a shorter or longer word never
    // matches.
    if (caret - start != chosen.size())
        return false;
    // SCI_GETTEXTRANGE writes a terminating NUL, hence the extra byte that chop removes.
    QByteArray typed(caret - start + 1, Qt::Uninitialized);
    m_editor.SendScintilla(Base::SCI_GETTEXTRANGE, start, caret, typed.data());
    typed.chop(1);
    return QString::fromUtf8(typed).compare(QString::fromUtf8(chosen), Qt::CaseInsensitive) == 0;
}

bool ProblemCompletion::complete()
{
    if (!m_enabled)
        return false;
    // No minimum: Ctrl+Space offers the list even with no letters typed.
    return show(0);
}

void ProblemCompletion::charAdded(int character)
{
    // While the list is open, Scintilla narrows it itself as characters arrive.
    if (!m_enabled || m_editor.SendScintilla(Base::SCI_AUTOCACTIVE))
        return;
    // Only ASCII letters, digits and underscore open the list; other characters never do.
    const bool wordCharacter = (character >= 'a' && character <= 'z') ||
                               (character >= 'A' && character <= 'Z') ||
                               (character >= '0' && character <= '9') || character == '_';
    if (wordCharacter)
        show(typedLetters);
}

bool ProblemCompletion::show(int minimumPrefix)
{
    const long caret = m_editor.SendScintilla(Base::SCI_GETCURRENTPOS);
    const long start = m_editor.SendScintilla(Base::SCI_WORDSTARTPOSITION, caret, 1L);
    // With typedLetters at 3, "ma" before the caret shows nothing and "mat" asks for the list.
    if (caret - start < minimumPrefix)
        return false;
    if (m_quiet(start))
        return false;
    QByteArray typed(caret - start + 1, Qt::Uninitialized);
    m_editor.SendScintilla(Base::SCI_GETTEXTRANGE, start, caret, typed.data());
    typed.chop(1);
    const QString prefix = QString::fromUtf8(typed);
    const QList<const QStringList*> sources = m_words();
    QList<std::pair<const void*, qsizetype>> indexed;
    for (const QStringList* source : sources)
        indexed.append({source->constData(), source->size()});
    // The lists are recognised by data pointer and size alone, so a list changed in place at the
    // same size keeps the old index.
    if (indexed != m_indexed) {
        m_index = CompletionIndex(sources);
        m_indexed = indexed;
    }
    const QStringList library = m_index.completing(prefix);
    const QStringList named = m_names(prefix);
    // With no names of the text the library list is shown as it is; otherwise both go to
    // completionsFor.
    const QStringList words = named.isEmpty() ? library : completionsFor(prefix, {&library, &named});
    // Nothing to offer, or only the word as it stands.
    if (words.isEmpty() || (words.size() == 1 && words.front().compare(prefix, Qt::CaseInsensitive) == 0))
        return false;
    const QByteArray list = words.join(QLatin1Char(separator)).toUtf8();
    // The typed byte count tells Scintilla how much text before the caret the chosen entry
    // replaces.
    m_editor.SendScintilla(Base::SCI_AUTOCSHOW, uintptr_t(typed.size()), list.constData());
    return true;
}

} // namespace kelvane
