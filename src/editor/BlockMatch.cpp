#include "editor/BlockMatch.h"

#include "editor/Scintilla.h"

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

// How the line starts, read from at most its first bytes: keywords are short.
LineStart startOfLine(QsciScintilla& editor, const ProblemLanguage& language, int line)
{
    const long from = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
    const long end = editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, line);
    const long to = qMin(end, from + language.lineStartBytes());
    QByteArray bytes(to - from + 1, Qt::Uninitialized);
    editor.SendScintilla(Base::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return lineStart(language, bytes);
}

} // namespace

int matchingBlockLine(QsciScintilla& editor, const ProblemLanguage& language, int line, int searchLimit)
{
    const LineStart start = startOfLine(editor, language, line);
    if (start.kind == LineStart::Other)
        return -1;
    const int step = start.kind == LineStart::Opener ? 1 : -1;
    const int lineCount = int(editor.SendScintilla(Base::SCI_GETLINECOUNT));
    int depth = 1;
    for (int other = line + step, searched = 0; other >= 0 && other < lineCount && searched < searchLimit;
         other += step, ++searched) {
        const LineStart::Kind kind = startOfLine(editor, language, other).kind;
        if (kind == LineStart::Other)
            continue;
        depth += kind == start.kind ? 1 : -1;
        if (depth == 0)
            return other;
    }
    return -1;
}

BlockMatch::BlockMatch(QsciScintilla& editor, const ProblemLanguage& language, QObject* parent)
    : QObject(parent), m_editor(editor), m_language(language)
{
    m_editor.SendScintilla(Base::SCI_INDICSETSTYLE, matchedIndicator, Base::INDIC_STRAIGHTBOX);
    m_editor.SendScintilla(Base::SCI_INDICSETFORE, matchedIndicator, QColor(0x30, 0x90, 0xe0));
    m_editor.SendScintilla(Base::SCI_INDICSETALPHA, matchedIndicator, 70);
    m_editor.SendScintilla(Base::SCI_INDICSETUNDER, matchedIndicator, 1);
    m_editor.SendScintilla(Base::SCI_INDICSETSTYLE, unmatchedIndicator, Base::INDIC_SQUIGGLE);
    m_editor.SendScintilla(Base::SCI_INDICSETFORE, unmatchedIndicator, QColor(0xd0, 0x20, 0x20));
    connect(&m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Base::SC_UPDATE_CONTENT | Base::SC_UPDATE_SELECTION))
            update();
    });
}

void BlockMatch::setEnabled(bool on)
{
    m_enabled = on;
    update();
}

void BlockMatch::update()
{
    clear();
    if (!m_enabled)
        return;
    const long caret = m_editor.SendScintilla(Base::SCI_GETCURRENTPOS);
    const int line = int(m_editor.SendScintilla(Base::SCI_LINEFROMPOSITION, caret));
    if (startOfLine(m_editor, m_language, line).kind == LineStart::Other)
        return;
    const int partner = matchingBlockLine(m_editor, m_language, line);
    if (partner < 0) {
        mark(unmatchedIndicator, line);
        return;
    }
    mark(matchedIndicator, line);
    mark(matchedIndicator, partner);
}

void BlockMatch::clear()
{
    if (!m_marked)
        return;
    const long length = m_editor.SendScintilla(Base::SCI_GETLENGTH);
    for (const int indicator : {matchedIndicator, unmatchedIndicator}) {
        m_editor.SendScintilla(Base::SCI_SETINDICATORCURRENT, indicator);
        m_editor.SendScintilla(Base::SCI_INDICATORCLEARRANGE, 0, length);
    }
    m_marked = false;
}

void BlockMatch::mark(int indicator, int line)
{
    const LineStart start = startOfLine(m_editor, m_language, line);
    const long from = m_editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line) + long(start.wordAt);
    m_editor.SendScintilla(Base::SCI_SETINDICATORCURRENT, indicator);
    m_editor.SendScintilla(Base::SCI_INDICATORFILLRANGE, from, long(start.wordLength));
    m_marked = true;
}

} // namespace kelvane
