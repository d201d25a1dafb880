/*
 * Finds the keyword that starts a line and shows its tip as a Scintilla call tip while the mouse
 * rests. keywordTipAt reads at most the language's lineStartBytes from the line start and lets
 * lineStart find the word in those bytes. It returns a tip only when the position lies in the word
 * or just after it. KeywordTips turns Scintilla's dwell notices into showAt calls, and switching
 * it off sets the dwell time to never.
 */
#include "editor/KeywordTips.h"

#include "editor/Scintilla.h"

#include <QColor>

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

constexpr long neverRests = 10000000; // Scintilla's SC_TIME_FOREVER

} // namespace

KeywordTip keywordTipAt(QsciScintilla& editor, const ProblemLanguage& language, long position)
{
    const long length = editor.SendScintilla(Base::SCI_GETLENGTH);
    if (position < 0 || position > length)
        return {};
    const long line = editor.SendScintilla(Base::SCI_LINEFROMPOSITION, position);
    const long from = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
    // Reading stops at lineStartBytes past the line start, so a very long line costs no more than
    // its start.
    const long to =
        qMin(editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, line), from + language.lineStartBytes());
    // One byte more than the range: SCI_GETTEXTRANGE writes a terminating zero, which chop then
    // drops.
    QByteArray bytes(to - from + 1, Qt::Uninitialized);
    editor.SendScintilla(Base::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    const LineStart start = lineStart(language, bytes);
    const long wordFrom = from + long(start.wordAt);
    // position may equal the word's end, so a mouse resting just after the last letter still gets
    // the tip.
    if (start.wordLength == 0 || position < wordFrom || position > wordFrom + long(start.wordLength))
        return {};
    const QString word = QString::fromUtf8(bytes.mid(start.wordAt, start.wordLength));
    return {wordFrom, language.tip(word)};
}

KeywordTips::KeywordTips(QsciScintilla& editor, const ProblemLanguage& language, QObject* parent)
    : QObject(parent), m_editor(editor), m_language(language)
{
    m_editor.SendScintilla(Base::SCI_SETMOUSEDWELLTIME, long(restMilliseconds));
    // Scintilla's grey is hard to read for a tip of several lines.
    m_editor.SendScintilla(Base::SCI_CALLTIPSETFORE, QColor(Qt::black));
    connect(&m_editor, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int, int) {
        if (m_enabled)
            showAt(position);
    });
    connect(&m_editor, &QsciScintillaBase::SCN_DWELLEND, this,
            [this](int, int, int) { m_editor.SendScintilla(Base::SCI_CALLTIPCANCEL); });
}

void KeywordTips::setEnabled(bool on)
{
    m_enabled = on;
    m_editor.SendScintilla(Base::SCI_SETMOUSEDWELLTIME, on ? long(restMilliseconds) : neverRests);
    if (!on)
        m_editor.SendScintilla(Base::SCI_CALLTIPCANCEL);
}

bool KeywordTips::showAt(long position)
{
    const KeywordTip tip = keywordTipAt(m_editor, m_language, position);
    if (tip.text.isEmpty())
        return false;
    const QByteArray text = tip.text.toUtf8();
    m_editor.SendScintilla(Base::SCI_CALLTIPSHOW, uintptr_t(tip.position), text.constData());
    return true;
}

} // namespace kelvane
