#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane::test {

// The fake external programs built with the tests (tests/fakes) and the log in which they record the
// argument lists they received.
class FakePrograms
{
public:
    // Sets KELVANE_FAKE_LOG to a file in logDirectory; the programs started afterwards append to it.
    explicit FakePrograms(const QString& logDirectory);

    // Full path of the fake for a role: "engine", "cpp", "animate", "quillon" or "tessary".
    static QString path(const QString& role);

    struct Run
    {
        QString role;
        QStringList arguments;
    };
    // Every run recorded so far, oldest first.
    QList<Run> runs() const;
    // The argument list of the last run of role; empty when it never ran.
    QStringList lastArguments(const QString& role) const;
    int runCount(const QString& role) const;
    // The bytes of the input file that the engine was last given, as it found them when it started.
    QByteArray lastEngineInput() const;

    QString logFile() const { return m_log; }

private:
    QString m_log;
};

} // namespace kelvane::test
