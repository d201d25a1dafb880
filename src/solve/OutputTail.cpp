#include "solve/OutputTail.h"

#include <utility>

namespace kelvane {

namespace {

QString cutNote(qint64 dropped)
{
    return QStringLiteral("[%1 characters dropped] ").arg(dropped);
}

} // namespace

OutputTail::OutputTail(int maximumLines, qsizetype maximumLineLength)
    : m_maximumLines(qMax(1, maximumLines)), m_maximumLineLength(qMax<qsizetype>(1, maximumLineLength))
{
}

void OutputTail::clear()
{
    *this = OutputTail(m_maximumLines, m_maximumLineLength);
}

void OutputTail::append(QStringView text)
{
    // Of a piece with more lines than are kept, only its last lines can stay: the rest is counted, not
    // stored.
    qsizetype from = text.size();
    for (int seen = 0; seen < m_maximumLines; ++seen) {
        from = from > 0 ? text.lastIndexOf(QLatin1Char('\n'), from - 1) : -1;
        if (from < 0)
            break;
    }
    if (from >= 0) {
        // Everything held so far goes, the unfinished line with the first line of the piece, and the
        // piece's lines before its last ones.
        m_droppedLines += qint64(m_lines.size()) + text.left(from + 1).count(QLatin1Char('\n'));
        m_lines.clear();
        m_open.clear();
        m_openDropped = 0;
        m_rebuild = true;
        text = text.mid(from + 1);
    }
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        if (end < 0) {
            appendToOpenLine(text);
            break;
        }
        const QStringView line = text.left(end);
        if (m_open.isEmpty() && m_openDropped == 0 && line.size() <= m_maximumLineLength) {
            // The common case: a whole line of its own, copied once.
            m_lines.push_back(line.toString());
            ++m_addedSince;
        } else {
            appendToOpenLine(line);
            finishOpenLine();
        }
        text = text.mid(end + 1);
    }
    trim();
}

void OutputTail::appendToOpenLine(QStringView text)
{
    if (text.size() >= m_maximumLineLength) {
        m_openDropped += m_open.size() + (text.size() - m_maximumLineLength);
        m_open = text.right(m_maximumLineLength).toString();
        return;
    }
    m_open += text;
    if (m_open.size() > m_maximumLineLength) {
        const qsizetype cut = m_open.size() - m_maximumLineLength;
        m_openDropped += cut;
        m_open.remove(0, cut);
    }
}

QString OutputTail::openLine() const
{
    return m_openDropped > 0 ? cutNote(m_openDropped) + m_open : m_open;
}

void OutputTail::finishOpenLine()
{
    m_lines.push_back(m_openDropped > 0 ? openLine() : std::exchange(m_open, QString()));
    m_open.clear();
    m_openDropped = 0;
    ++m_addedSince;
}

void OutputTail::trim()
{
    // The unfinished line counts as one.
    while (qsizetype(m_lines.size()) + 1 > m_maximumLines) {
        m_lines.pop_front();
        ++m_droppedLines;
        ++m_removedSince;
    }
}

QString OutputTail::noteLine() const
{
    if (m_droppedLines == 0)
        return QString();
    return m_droppedLines == 1 ? QStringLiteral("[1 earlier line dropped]")
                               : QStringLiteral("[%1 earlier lines dropped]").arg(m_droppedLines);
}

QString OutputTail::text() const
{
    qsizetype size = m_open.size() + 64;
    for (const QString& line : m_lines)
        size += line.size() + 1;
    QString text;
    text.reserve(size);
    if (m_droppedLines > 0)
        text += noteLine() + QLatin1Char('\n');
    for (const QString& line : m_lines)
        text += line + QLatin1Char('\n');
    text += openLine();
    return text;
}

OutputTail::Changes OutputTail::takeChanges()
{
    Changes changes;
    // Lines added and removed again since the view last asked were never shown: the view's own lines,
    // its last one included, must all still be there.
    changes.rebuild = m_rebuild || m_removedSince > m_shownLines;
    if (!changes.rebuild) {
        changes.removedLines = m_removedSince;
        // The view's last line is the line that was unfinished then; it and the lines after it.
        const qsizetype fresh = m_addedSince;
        for (qsizetype i = qsizetype(m_lines.size()) - fresh; i < qsizetype(m_lines.size()); ++i)
            changes.newText += m_lines[std::size_t(i)] + QLatin1Char('\n');
        changes.newText += openLine();
    }
    m_shownLines = qsizetype(m_lines.size());
    m_removedSince = 0;
    m_addedSince = 0;
    m_rebuild = false;
    return changes;
}

} // namespace kelvane
