/*
 * Finds and marks the partner of a block's opening keyword or of its closing "end" in a Scintilla
 * editor. matchingBlockLine counts openers and ends line by line through the text in place, using
 * BlockLines to sort each line. It reads from the line after an opener to the end of the text, or
 * from the start of the text back towards an "end". BlockMatch reruns this when Scintilla reports
 * a change of content or selection. Each time it clears its indicators, then fills the caret
 * line's word and its partner's, or the caret line's alone as unmatched.
 */
#include "editor/BlockMatch.h"

#include "editor/BlockDepths.h"
#include "editor/Scintilla.h"

#include <cstring>

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

// How the line starts, read from at most its first bytes: keywords are short.
LineStart startOfLine(QsciScintilla& editor, const ProblemLanguage& language, int line)
{
    const long from = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
    const long end = editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, line);
    const long to = qMin(end, from + language.lineStartBytes());
    // SCI_GETTEXTRANGE writes a terminating NUL after the range, so the buffer has one spare byte
    // that is chopped off afterwards.
    QByteArray bytes(to - from + 1, Qt::Uninitialized);
    editor.SendScintilla(Base::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return lineStart(language, bytes);
}

} // namespace

int matchingBlockLine(QsciScintilla& editor, const ProblemLanguage& language, int line)
{
    const LineStart start = startOfLine(editor, language, line);
    if (start.kind == LineStart::Other)
        return -1;
    // The text is read in place, line by line from the first word only: blocks may run for millions of
    // lines.
    const BlockLines lines(language);
    const bool forward = start.kind == LineStart::Opener;
    const long length = editor.SendScintilla(Base::SCI_GETLENGTH);
    const long lineFrom = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
    const long lineTo = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line + 1);
    // When no line follows line, the forward search starts at the text's length and finds nothing.
    const long from = forward ? (lineTo < 0 ? length : lineTo) : 0;
    const long to = forward ? length : lineFrom;
    const char* text = rangePointer(editor, from, to - from);
    if (!text || to <= from)
        return -1;
    const char* const end = text + (to - from);
    int depth = 1;
    // Tracks the number of the line handed to step: one past line going forward, one before it
    // going backward.
    int other = line;
    auto step = [&](QByteArrayView bytes) {
        if (!bytes.isEmpty() && bytes.back() == '\r')
            bytes.chop(1);
        const LineStart::Kind kind = lines.kind(bytes);
        if (kind != LineStart::Other)
            depth += kind == start.kind ? 1 : -1;
        return depth == 0;
    };
    if (forward) {
        for (const char* p = text; p < end;) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* lineEnd = feed ? feed : end;
            ++other;
            if (step(QByteArrayView(p, lineEnd - p)))
                return other;
            p = lineEnd + 1;
        }
    } else {
        // Backwards: end points past the line feed that ends the line before.
        const char* lineEnd = end - 1;
        while (lineEnd >= text) {
            const char* p = lineEnd;
            while (p > text && p[-1] != '\n')
                --p;
            --other;
            if (step(QByteArrayView(p, lineEnd - p)))
                return other;
            lineEnd = p - 1;
        }
    }
    // The text ran out with blocks still open.
    return -1;
}

BlockMatch::BlockMatch(QsciScintilla& editor, const ProblemLanguage& language, QObject* parent)
    : QObject(parent), m_editor(editor), m_language(language)
{
    // The matched pair gets a translucent box drawn under the text; an unmatched word gets a
    // squiggle.
    m_editor.SendScintilla(Base::SCI_INDICSETSTYLE, matchedIndicator, Base::INDIC_STRAIGHTBOX);
    m_editor.SendScintilla(Base::SCI_INDICSETFORE, matchedIndicator, QColor(0x30, 0x90, 0xe0));
    m_editor.SendScintilla(Base::SCI_INDICSETALPHA, matchedIndicator, 70);
    m_editor.SendScintilla(Base::SCI_INDICSETUNDER, matchedIndicator, 1);
    m_editor.SendScintilla(Base::SCI_INDICSETSTYLE, unmatchedIndicator, Base::INDIC_SQUIGGLE);
    m_editor.SendScintilla(Base::SCI_INDICSETFORE, unmatchedIndicator, QColor(0xd0, 0x20, 0x20));
    // Only changes of content or selection rerun the match; a scroll alone does not.
    connect(&m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Base::SC_UPDATE_CONTENT | Base::SC_UPDATE_SELECTION))
            update();
    });
}

void BlockMatch::setEnabled(bool on)
{
    // update() clears first, so turning matching off removes any marks at once.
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
    // Checked here because matchingBlockLine returns -1 both for a line that opens or closes
    // nothing and for one without a partner; only the second kind is marked as unmatched.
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
    // With nothing marked there is nothing to clear, which spares a clear over the whole text at
    // every caret move.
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
    // wordAt and wordLength put the indicator on the keyword alone, not on the whole line.
    const long from = m_editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line) + long(start.wordAt);
    // SCI_INDICATORFILLRANGE fills with whichever indicator is current, so that one is chosen
    // first.
    m_editor.SendScintilla(Base::SCI_SETINDICATORCURRENT, indicator);
    m_editor.SendScintilla(Base::SCI_INDICATORFILLRANGE, from, long(start.wordLength));
    m_marked = true;
}

} // namespace kelvane
