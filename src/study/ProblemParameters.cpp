#include "study/ProblemParameters.h"

#include "study/ParameterValues.h"

#include <QHash>

#include <algorithm>

namespace kelvane {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameByte(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

qsizetype skipBlanks(QByteArrayView line, qsizetype i)
{
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

// Where a comment the preprocessor removes begins at i, or nothing is left.
bool commentOrEnd(QByteArrayView line, qsizetype i)
{
    i = skipBlanks(line, i);
    return i == line.size() || line.sliced(i).startsWith("//") || line.sliced(i).startsWith("/*");
}

// Whether a /* comment is still open at the end of the line, as the preprocessor scans it: quoted text
// and // comments hide comment marks.
bool scanComments(QByteArrayView line, bool inComment)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (inComment) {
            if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                inComment = false;
                ++i;
            }
            continue;
        }
        const char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            return false;
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            inComment = true;
            ++i;
        } else if (c == '"') {
            const qsizetype close = line.indexOf('"', i + 1);
            if (close < 0)
                return false;
            i = close;
        }
    }
    return inComment;
}

struct Definition
{
    QString name;
    qsizetype valueAt = 0;
    qsizetype valueLength = 0;
};

// "#define NAME NUMBER" with only blanks or a removed comment after it.
bool readDefinition(QByteArrayView line, Definition& out)
{
    qsizetype i = skipBlanks(line, 0);
    if (i == line.size() || line[i] != '#')
        return false;
    i = skipBlanks(line, i + 1);
    if (!line.sliced(i).startsWith("define"))
        return false;
    i += 6;
    if (i == line.size() || !isBlank(line[i]))
        return false;
    i = skipBlanks(line, i);
    if (i == line.size() || !isNameStart(line[i]))
        return false;
    const qsizetype nameAt = i;
    while (i < line.size() && isNameByte(line[i]))
        ++i;
    if (i == line.size() || !isBlank(line[i])) // "NAME(" is a macro with arguments
        return false;
    const qsizetype nameEnd = i;
    i = skipBlanks(line, i);
    const qsizetype valueAt = i;
    while (i < line.size() && !isBlank(line[i]) && !line.sliced(i).startsWith("/*") &&
           !line.sliced(i).startsWith("//"))
        ++i;
    const QByteArrayView value = line.sliced(valueAt, i - valueAt);
    if (value.isEmpty() || !isNumberText(QString::fromLatin1(value)) || !commentOrEnd(line, i))
        return false;
    out = {QString::fromLatin1(line.sliced(nameAt, nameEnd - nameAt)), valueAt, value.size()};
    return true;
}

// The word of a directive line ("if", "else", ...) and where the text after it begins; empty when the line
// is no directive.
QByteArrayView directive(QByteArrayView line, qsizetype& after)
{
    qsizetype i = skipBlanks(line, 0);
    if (i == line.size() || line[i] != '#')
        return {};
    i = skipBlanks(line, i + 1);
    const qsizetype wordAt = i;
    while (i < line.size() && isNameByte(line[i]))
        ++i;
    after = i;
    return line.sliced(wordAt, i - wordAt);
}

// The value of an #if or #elif condition when it is a plain integer such as "0" or "1"; anything else
// depends on what the preprocessor knows, and counts as possibly true.
enum class Condition { False, True, Unknown };

Condition conditionOf(QByteArrayView line, qsizetype after)
{
    const qsizetype at = skipBlanks(line, after);
    qsizetype end = at;
    while (end < line.size() && isNameByte(line[end]))
        ++end;
    if (end == at || !commentOrEnd(line, end))
        return Condition::Unknown;
    bool ok = false;
    const qlonglong value = line.sliced(at, end - at).toByteArray().toLongLong(&ok, 0);
    if (!ok)
        return Condition::Unknown;
    return value == 0 ? Condition::False : Condition::True;
}

// Which lines the preprocessor may keep: text in an "#if 0" branch (or after an "#if 1" branch) is
// inactive, and so is everything nested in it.
class ActiveRegions
{
public:
    bool active() const { return m_frames.isEmpty() || !m_frames.last().inactive; }

    // Follows a directive line; other lines change nothing.
    void read(QByteArrayView line)
    {
        qsizetype after = 0;
        const QByteArrayView word = directive(line, after);
        if (word == "if" || word == "ifdef" || word == "ifndef") {
            const Condition condition = word == "if" ? conditionOf(line, after) : Condition::Unknown;
            Frame frame;
            frame.outerInactive = !active();
            frame.taken = condition == Condition::True;
            frame.inactive = frame.outerInactive || condition == Condition::False;
            m_frames.append(frame);
        } else if ((word == "elif" || word == "else") && !m_frames.isEmpty()) {
            Frame& frame = m_frames.last();
            if (frame.outerInactive)
                return;
            const Condition condition = word == "elif" ? conditionOf(line, after) : Condition::True;
            frame.inactive = frame.taken || condition == Condition::False;
            frame.taken = frame.taken || condition == Condition::True;
        } else if (word == "endif" && !m_frames.isEmpty()) {
            m_frames.removeLast();
        }
    }

private:
    struct Frame
    {
        bool outerInactive = false; // the whole conditional stands in inactive text
        bool taken = false;         // a branch that is certainly kept came before, so later ones are not
        bool inactive = false;      // the current branch
    };
    QList<Frame> m_frames;
};

} // namespace

QList<ProblemParameter> findParameters(const QByteArray& problem)
{
    QList<ProblemParameter> parameters;
    QHash<QString, int> byName;
    bool inComment = false;
    bool continued = false; // the line before ended in a backslash: this one belongs to its directive
    ActiveRegions regions;
    // A UTF-8 byte-order mark is no part of the first line.
    qsizetype start = problem.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int lineNumber = 0;
    while (start < problem.size()) {
        qsizetype end = problem.indexOf('\n', start);
        if (end < 0)
            end = problem.size();
        QByteArrayView line(problem.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        ++lineNumber;
        Definition definition;
        if (!inComment && !continued)
            regions.read(line);
        if (!inComment && !continued && regions.active() && readDefinition(line, definition)) {
            auto found = byName.constFind(definition.name);
            if (found == byName.constEnd()) {
                found = byName.insert(definition.name, int(parameters.size()));
                ProblemParameter parameter;
                parameter.name = definition.name;
                parameter.value =
                    QString::fromLatin1(line.sliced(definition.valueAt, definition.valueLength));
                parameter.line = lineNumber;
                parameters.append(parameter);
            }
            parameters[*found].spans.append({start + definition.valueAt, definition.valueLength});
        }
        inComment = scanComments(line, inComment);
        continued = !inComment && line.endsWith('\\');
        start = end + 1;
    }
    return parameters;
}

CaseWriter::CaseWriter(QByteArray problem, const QList<ProblemParameter>& parameters)
    : m_problem(std::move(problem))
{
    for (int p = 0; p < parameters.size(); ++p) {
        for (const auto& [at, length] : parameters[p].spans)
            m_spans.append({at, length, p});
    }
    std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
}

QByteArray CaseWriter::caseBytes(const QStringList& values) const
{
    QByteArray bytes;
    bytes.reserve(m_problem.size() + 64 * m_spans.size());
    qsizetype from = 0;
    for (const Span& span : m_spans) {
        bytes.append(m_problem.constData() + from, span.at - from);
        bytes.append(values.value(span.parameter).toLatin1());
        from = span.at + span.length;
    }
    bytes.append(m_problem.constData() + from, m_problem.size() - from);
    return bytes;
}

} // namespace kelvane
