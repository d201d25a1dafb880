#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>

namespace kelvane {

// The newest part of a program's output, in bounded memory however much of it comes and however it is
// broken into lines: at most maximumLines lines (the unfinished last one included), each of at most
// maximumLineLength characters. A longer line keeps its newest characters behind a note of how many were
// dropped; lines beyond the count go from the top, and a note line at the top tells how many went.
//
// A view shows it without redrawing everything: takeChanges says what changed since it last asked.
class OutputTail
{
public:
    OutputTail(int maximumLines, qsizetype maximumLineLength);

    void append(QStringView text);
    void clear();

    // Everything as shown: the note line when lines went, the kept lines, the unfinished line.
    QString text() const;

    // What changed since the previous call (or clear), for a view that holds text() as it was then:
    // either rebuild from text(), or replace the note line (added when the view has none), remove
    // removedLines lines below it and replace the last line with newText.
    struct Changes
    {
        bool rebuild = false;
        qsizetype removedLines = 0;
        QString newText;
    };
    Changes takeChanges();

    qint64 droppedLines() const { return m_droppedLines; }
    QString noteLine() const;

private:
    void appendToOpenLine(QStringView text);
    void finishOpenLine();
    void trim();
    QString openLine() const;

    int m_maximumLines;
    qsizetype m_maximumLineLength;
    std::deque<QString> m_lines; // finished lines, each as shown
    QString m_open;              // newest characters of the unfinished line
    qint64 m_openDropped = 0;    // characters of the unfinished line that were dropped
    qint64 m_droppedLines = 0;

    // Since the last takeChanges.
    qsizetype m_shownLines = 0; // finished lines the view holds
    qsizetype m_removedSince = 0;
    qsizetype m_addedSince = 0;
    bool m_rebuild = true;
};

} // namespace kelvane
