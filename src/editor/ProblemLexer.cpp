#include "editor/ProblemLexer.h"

#include "editor/Scintilla.h"

#include <QColor>
#include <cstring>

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

} // namespace

ProblemLexer::ProblemLexer(QObject* parent) : QsciLexerCustom(parent) {}

void ProblemLexer::setLanguage(const ProblemLanguage& language)
{
    m_language = language;
}

void ProblemLexer::setHighlighting(bool on)
{
    m_highlighting = on;
}

const QStringList& ProblemLexer::definedNames() const
{
    // Names are only added between collections, so the count tells whether the list is current.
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
    }
}

bool ProblemLexer::collectNames()
{
    QsciScintilla* sci = editor();
    if (!sci)
        return false;
    const long length = send(*sci, QsciScintillaBase::SCI_GETLENGTH);
    const char* text =
        static_cast<const char*>(sci->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    if (!text)
        return false;
    QSet<QByteArray> names;
    QByteArray styles;
    for (long at = 0; at < length;) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', size_t(length - at)));
        const long lineEnd = end ? long(end - text) : length;
        const QByteArrayView line = withoutLineEnd(QByteArrayView(text + at, lineEnd - at));
        if (lineStart(m_language, line).kind == LineStart::Opener) {
            styles.resize(line.size());
            styleLine(line, styles.data(), &names);
        }
        at = lineEnd + 1;
    }
    if (names == m_names)
        return false;
    m_names = std::move(names);
    const QStringList list = definedNames();
    m_nameIndex = CompletionIndex({&list});
    m_listedNames = -1;
    return true;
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
        char buffer[longestKeyword];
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
            if (end == line.size() || !isWordByte(line[end])) {
                std::memset(styles + i, Number, size_t(end - i));
                i = end;
                continue;
            }
        }
        if (isWordByte(c)) {
            qsizetype end = i + 1;
            while (end < line.size() && isWordByte(line[end]))
                ++end;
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
    using Base = QsciScintillaBase;
    const long length = send(*sci, Base::SCI_GETLENGTH);
    const long firstLine = send(*sci, Base::SCI_LINEFROMPOSITION, start);
    const long lastLine = send(*sci, Base::SCI_LINEFROMPOSITION, qMax(start, end - 1));
    const long from = send(*sci, Base::SCI_POSITIONFROMLINE, firstLine);
    const long to = qMin(length, send(*sci, Base::SCI_POSITIONFROMLINE, lastLine + 1));
    if (to < from)
        return;

    // The depth at the first line follows from the line before: its level, and whether it opened or
    // closed a block.
    int depth = 0;
    if (firstLine > 0) {
        const int level = int(send(*sci, Base::SCI_GETFOLDLEVEL, firstLine - 1));
        depth = (level & Base::SC_FOLDLEVELNUMBERMASK) - Base::SC_FOLDLEVELBASE;
        const long before = send(*sci, Base::SCI_POSITIONFROMLINE, firstLine - 1);
        const LineStart previous = lineStart(m_language, withoutLineEnd(textRange(*sci, before, from)));
        if (previous.kind == LineStart::Opener && (level & Base::SC_FOLDLEVELHEADERFLAG))
            ++depth;
        else if (previous.kind == LineStart::End && depth > 0)
            --depth;
        depth = qMax(0, depth);
    }

    const QByteArray text = textRange(*sci, from, to);
    QByteArray styles(text.size(), Default);
    QSet<QByteArray> met;
    qsizetype at = 0;
    for (long line = firstLine; line <= lastLine; ++line) {
        qsizetype lineEnd = text.indexOf('\n', at);
        lineEnd = lineEnd < 0 ? text.size() : lineEnd + 1;
        const QByteArrayView lineText = withoutLineEnd(QByteArrayView(text).sliced(at, lineEnd - at));
        const LineStart kind = styleLine(lineText, styles.data() + at, &met);
        // Names met are known from the next line on, and offered for completion.
        if (!met.isEmpty()) {
            learnNames(met);
            met.clear();
        }
        int level = Base::SC_FOLDLEVELBASE + depth;
        if (kind.kind == LineStart::Opener) {
            level |= Base::SC_FOLDLEVELHEADERFLAG;
            ++depth;
        } else if (kind.kind == LineStart::End && depth > 0) {
            --depth;
        }
        send(*sci, Base::SCI_SETFOLDLEVEL, line, level);
        at = lineEnd;
    }
    if (!m_highlighting)
        styles.fill(Default);
    startStyling(from);
    sci->SendScintilla(Base::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
}

} // namespace kelvane
