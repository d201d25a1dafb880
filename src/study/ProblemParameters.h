#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane {

// A parameter of a problem: a "#define NAME VALUE" line whose value is one number.
struct ProblemParameter
{
    QString name;
    QString value; // the problem's own value, as written
    int line = 0;  // of its first definition, from 1
    // Where the value stands in the file's bytes, in every definition of the name.
    QList<std::pair<qsizetype, qsizetype>> spans;
};

// The parameters of a problem file's bytes, in the order they are first defined. A definition counts when
// the preprocessor would read it: not in a "! ..." line or a /* ... */ comment, the name not followed by
// "(", and nothing after the number but blanks or a comment the preprocessor removes (// or /*), and not in
// text the preprocessor drops for certain (an "#if 0" branch). A name defined twice (#if ... #else) is one
// parameter whose every definition takes the case's value.
QList<ProblemParameter> findParameters(const QByteArray& problem);

// The problem's bytes with each parameter's value replaced: values holds one text per parameter, in the
// order of parameters. Nothing else changes, so the encoding and the line ends stay as they were.
class CaseWriter
{
public:
    CaseWriter(QByteArray problem, const QList<ProblemParameter>& parameters);

    QByteArray caseBytes(const QStringList& values) const;
    const QByteArray& problem() const { return m_problem; }

private:
    struct Span
    {
        qsizetype at;
        qsizetype length;
        int parameter;
    };
    QByteArray m_problem;
    QList<Span> m_spans; // by position
};

} // namespace kelvane
