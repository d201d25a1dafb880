#include "editor/ProblemLexer.h"

#include "editor/Scintilla.h"
#include "editor/TextSurvey.h"

#include <QColor>
#include <QElapsedTimer>
#include <cstring>
#include <limits>

namespace kelvane {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

long send(QsciScintilla& editor, unsigned msg, unsigned long wParam = 0, long lParam = 0)
{
    return editor.SendScintilla(msg, wParam, lParam);
}

// The bytes from..to of the document.
QByteArray textRange(QsciScintilla& editor, long from, long to)
{
    QByteArray bytes(to - from + 1, Qt::Uninitialized);
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return bytes;
}

// A line's bytes without its line end.
QByteArrayView withoutLineEnd(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    return line;
}

using Base = QsciScintillaBase;

// Scintilla's fold level of a line at depth, kept within the levels it can show, with the depth after the
// line beside it.
int foldLevel(int depth, LineStart::Kind kind)
{
    int level = qMin(Base::SC_FOLDLEVELBASE + depth, int(Base::SC_FOLDLEVELNUMBERMASK));
    if (kind == LineStart::Opener)
        level |= Base::SC_FOLDLEVELHEADERFLAG;
    return level | (qMin(BlockDepths::after(depth, kind), ProblemLexer::deepest) << ProblemLexer::depthShift);
}

// A slice of styling leaves the window free to answer: the rest is asked for again in idle time. Each
// slice before the screen also repaints it (Scintilla redraws after styling above the view), and that paint
// styles another slice, so a key typed while the styles catch up waits for about two.
constexpr qint64 styleSliceNs = 1'000'000;

} // namespace

ProblemLexer::ProblemLexer(QObject* parent)
    : QsciLexerCustom(parent), m_blockLines(std::make_unique<BlockLines>(m_language))
{
}

void ProblemLexer::setLanguage(const ProblemLanguage& language)
{
    m_language = language;
    m_blockLines = std::make_unique<BlockLines>(m_language);
    m_depths.clear();
}

void ProblemLexer::setHighlighting(bool on)
{
    m_highlighting = on;
}

const QStringList& ProblemLexer::definedNames() const
{
    if (m_listedNames != m_names.size()) {
        m_nameList.clear();
        m_nameList.reserve(m_names.size());
        for (const QByteArray& name : m_names)
            m_nameList.append(QString::fromUtf8(name));
        m_listedNames = m_names.size();
    }
    return m_nameList;
}

QStringList ProblemLexer::namesStartingWith(const QString& prefix) const
{
    return m_nameIndex.completing(prefix);
}

void ProblemLexer::learnNames(const QSet<QByteArray>& names)
{
    for (const QByteArray& name : names) {
        if (!m_names.contains(name)) {
            m_names.insert(name);
            m_nameIndex.add(QString::fromUtf8(name));
        }
        if (surveying())
            m_found.insert(name);
    }
}

void ProblemLexer::surveyText(int delayMs)
{
    QsciScintilla* sci = editor();
    if (!sci)
        return;
    if (!m_survey) {
        m_survey = new TextSurvey(
            *sci, [this](long line, QByteArrayView bytes) { surveyLine(line, bytes); },
            [this] { surveyFinished(); }, this);
    }
    m_survey->start(delayMs);
}

bool ProblemLexer::surveying() const
{
    return m_survey && m_survey->isRunning();
}

bool ProblemLexer::collectNames()
{
    if (!editor())
        return false;
    surveyText();
    m_survey->finish();
    return m_lastSurveyChanged;
}

void ProblemLexer::textChanging(long position)
{
    QsciScintilla* sci = editor();
    if (!sci)
        return;
    m_depths.changedFrom(send(*sci, QsciScintillaBase::SCI_LINEFROMPOSITION, position));
    // Names may have gone: the text is read again once the typing pauses.
    surveyText(500);
}

void ProblemLexer::surveyLine(long line, QByteArrayView bytes)
{
    // A new reading: typing restarts it often, so what the last one met is dropped only now.
    if (line == 0) {
        m_found.clear();
        m_nameIndex.addAll(m_pendingNames);
        m_pendingNames.clear();
        m_surveyDepth = 0;
    }
    m_depths.passing(line, m_surveyDepth);
    const LineStart::Kind kind = m_blockLines->kind(bytes);
    m_surveyDepth = BlockDepths::after(m_surveyDepth, kind);
    if (kind != LineStart::Opener)
        return;
    QSet<QByteArray> names;
    QByteArray styles(bytes.size(), Default);
    styleLine(bytes, styles.data(), &names);
    for (const QByteArray& name : std::as_const(names)) {
        m_found.insert(name);
        if (!m_names.contains(name)) {
            m_names.insert(name);
            m_pendingNames.append(QString::fromUtf8(name));
            m_namesChanged = true;
        }
    }
    // Completion offers them from now on.
    if (m_pendingNames.size() >= 4096) {
        m_nameIndex.addAll(m_pendingNames);
        m_pendingNames.clear();
    }
}

void ProblemLexer::surveyFinished()
{
    m_nameIndex.addAll(m_pendingNames);
    m_pendingNames.clear();
    // Every name met is known; those known and not met are gone from the text.
    if (m_names.size() != m_found.size()) {
        for (auto name = m_names.begin(); name != m_names.end();) {
            if (m_found.contains(*name)) {
                ++name;
            } else {
                m_nameIndex.remove(QString::fromUtf8(*name));
                name = m_names.erase(name);
                m_listedNames = -1;
            }
        }
        m_namesChanged = true;
    }
    m_found.clear();
    m_found.squeeze();
    m_lastSurveyChanged = m_namesChanged;
    m_namesChanged = false;
    if (m_lastSurveyChanged)
        restyleAll();
}

void ProblemLexer::restyleAll()
{
    // Styles the first line again and marks the rest as not styled: the lines are styled anew as they
    // are shown, keeping their fold levels until then.
    if (QsciScintilla* sci = editor()) {
        sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, 0L);
        sci->viewport()->update();
    }
}

int ProblemLexer::styleBefore(long position)
{
    QsciScintilla* sci = editor();
    if (!sci)
        return Default;
    const long line = send(*sci, QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    const long from = send(*sci, QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    if (position <= from)
        return Default;
    const QByteArray text = textRange(*sci, from, position);
    QByteArray styles(text.size(), Default);
    styleLine(text, styles.data(), nullptr);
    return styles.back();
}

const char* ProblemLexer::language() const
{
    return "Problem";
}

QString ProblemLexer::description(int style) const
{
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    case Keyword:
        return QStringLiteral("Keyword");
    case BlockEnd:
        return QStringLiteral("Block end");
    case Number:
        return QStringLiteral("Number");
    case String:
        return QStringLiteral("Quoted text");
    case Name:
        return QStringLiteral("Defined name");
    default:
        return {};
    }
}

QColor ProblemLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment:
        return QColor(0x6a, 0x87, 0x59);
    case Keyword:
        return QColor(0x1f, 0x3f, 0xb0);
    case BlockEnd:
        return QColor(0x8a, 0x1f, 0x9e);
    case Number:
        return QColor(0xb0, 0x5a, 0x00);
    case String:
        return QColor(0xa3, 0x15, 0x15);
    case Name:
        return QColor(0x00, 0x7a, 0x7a);
    default:
        return QColor(Qt::black);
    }
}

LineStart ProblemLexer::styleLine(QByteArrayView line, char* styles, QSet<QByteArray>* names) const
{
    const LineStart start = lineStart(m_language, line);
    std::memset(styles, Default, size_t(line.size()));
    qsizetype i = 0;
    if (start.wordLength > 0) {
        WordBuffer buffer;
        const QByteArrayView lower = lowerWord(line.sliced(start.wordAt, start.wordLength), buffer);
        const char style = start.kind == LineStart::End  ? BlockEnd
                           : m_language.isKeyword(lower) ? Keyword
                                                         : Default;
        std::memset(styles + start.wordAt, style, size_t(start.wordLength));
        i = start.wordAt + start.wordLength;
    }
    bool defining = start.kind == LineStart::Opener;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '!') {
            std::memset(styles + i, Comment, size_t(line.size() - i));
            break;
        }
        if (c == '"') {
            qsizetype close = i + 1;
            while (close < line.size() && line[close] != '"')
                ++close;
            const qsizetype end = close < line.size() ? close + 1 : close;
            std::memset(styles + i, String, size_t(end - i));
            i = end;
            continue;
        }
        if (c == '\xc2' && i + 1 < line.size() && line[i + 1] == '\xa0') {
            i += 2; // a no-break space
            continue;
        }
        const bool signedNumber = (c == '-' || c == '+' || c == '.') && i + 1 < line.size() &&
                                  (isDigit(line[i + 1]) || line[i + 1] == '.');
        if (isDigit(c) || signedNumber) {
            qsizetype end = i + 1;
            while (end < line.size() && (isDigit(line[end]) || line[end] == '.'))
                ++end;
            if (end + 1 < line.size() && (line[end] == 'e' || line[end] == 'E')) {
                qsizetype exponent = end + 1;
                if (line[exponent] == '-' || line[exponent] == '+')
                    ++exponent;
                if (exponent < line.size() && isDigit(line[exponent])) {
                    end = exponent;
                    while (end < line.size() && isDigit(line[end]))
                        ++end;
                }
            }
            // "2x" or "1st" is a word, not a number.
            if (end == line.size() || !continuesWord(line, end)) {
                std::memset(styles + i, Number, size_t(end - i));
                i = end;
                continue;
            }
        }
        if (continuesWord(line, i)) {
            const qsizetype end = wordEnd(line, i);
            const QByteArrayView word = line.sliced(i, end - i);
            if (defining) {
                defining = false;
                if (names)
                    names->insert(word.toByteArray());
                std::memset(styles + i, Name, size_t(end - i));
            } else if (m_names.contains(QByteArray::fromRawData(word.data(), word.size()))) {
                std::memset(styles + i, Name, size_t(end - i));
            }
            i = end;
            continue;
        }
        ++i;
    }
    return start;
}

void ProblemLexer::styleText(int start, int end)
{
    QsciScintilla* sci = editor();
    if (!sci)
        return;
    const long length = send(*sci, Base::SCI_GETLENGTH);
    const long firstLine = send(*sci, Base::SCI_LINEFROMPOSITION, start);
    const long lastLine = send(*sci, Base::SCI_LINEFROMPOSITION, qMax(start, end - 1));
    const long from = send(*sci, Base::SCI_POSITIONFROMLINE, firstLine);
    const long to = qMin(length, send(*sci, Base::SCI_POSITIONFROMLINE, lastLine + 1));
    if (to < from)
        return;

    // The line before was styled: its fold level holds the depth after it.
    int depth = 0;
    if (firstLine > 0) {
        const int level = int(send(*sci, Base::SCI_GETFOLDLEVEL, firstLine - 1));
        depth = level >> depthShift;
        m_depths.passing(firstLine, depth);
    }
    const long styledTo = styleLines(*sci, firstLine, lastLine, from, to, depth, styleSliceNs);
    styleScreen(*sci, styledTo);
}

long ProblemLexer::styleLines(QsciScintilla& sci, long firstLine, long lastLine, long from, long to,
                              int depth, qint64 budgetNs)
{
    const char* text = rangePointer(sci, from, to - from);
    if (!text)
        return from;
    QElapsedTimer elapsed;
    elapsed.start();
    QByteArray styles(to - from, Default);
    QSet<QByteArray> met;
    qsizetype at = 0;
    const qsizetype size = to - from;
    for (long line = firstLine; line <= lastLine && at < size; ++line) {
        const char* feed = static_cast<const char*>(std::memchr(text + at, '\n', size_t(size - at)));
        const qsizetype lineEnd = feed ? qsizetype(feed - text) + 1 : size;
        const QByteArrayView lineText = withoutLineEnd(QByteArrayView(text + at, lineEnd - at));
        const LineStart kind = styleLine(lineText, styles.data() + at, &met);
        // Names met are known from the next line on, and offered for completion.
        if (!met.isEmpty()) {
            learnNames(met);
            met.clear();
        }
        m_depths.passing(line, depth);
        send(sci, Base::SCI_SETFOLDLEVEL, line, foldLevel(depth, kind.kind));
        depth = BlockDepths::after(depth, kind.kind);
        at = lineEnd;
        // What was not styled is asked for again.
        if (line % 64 == 63 && elapsed.nsecsElapsed() > budgetNs)
            break;
    }
    styles.truncate(at);
    if (!m_highlighting)
        styles.fill(Default);
    startStyling(from);
    sci.SendScintilla(Base::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
    return from + at;
}

void ProblemLexer::styleScreen(QsciScintilla& sci, long styledTo)
{
    // A jump far ahead of the styled text: the lines on the screen are styled now, from the depth kept
    // every few hundred lines, and the rest is left to be styled in order.
    const long firstShown = send(sci, Base::SCI_DOCLINEFROMVISIBLE, send(sci, Base::SCI_GETFIRSTVISIBLELINE));
    const long lastShown =
        send(sci, Base::SCI_DOCLINEFROMVISIBLE,
             send(sci, Base::SCI_GETFIRSTVISIBLELINE) + send(sci, Base::SCI_LINESONSCREEN) + 1);
    const long styledLine = send(sci, Base::SCI_LINEFROMPOSITION, styledTo);
    if (firstShown <= styledLine || styledTo >= send(sci, Base::SCI_GETLENGTH))
        return;
    const long from = send(sci, Base::SCI_POSITIONFROMLINE, firstShown);
    const long lastLine = qMin(lastShown, send(sci, Base::SCI_GETLINECOUNT) - 1);
    const long to = qMin(send(sci, Base::SCI_GETLENGTH), send(sci, Base::SCI_POSITIONFROMLINE, lastLine + 1));
    if (to <= from)
        return;
    const int depth = m_depths.depthAt(sci, *m_blockLines, firstShown);
    styleLines(sci, firstShown, lastLine, from, to, depth, std::numeric_limits<qint64>::max());
    // Scintilla takes the text as styled up to where styling last ended: back to where it really ends.
    sci.SendScintilla(Base::SCI_STARTSTYLING, styledTo, 0L);
}

} // namespace kelvane
