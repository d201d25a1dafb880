#pragma once

#include "support/TestFiles.h"

#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace kelvane::test {

// How long a test waits for a recorded state before it gives up; only a failing test ever needs it.
constexpr int patience = 120000;

// Waits until a background run is over: it deletes itself once the command that started it has gone on.
// A null run (the command ended before a program started) is over at once.
inline bool waitUntilOver(QObject* run)
{
    const QPointer<QObject> watched(run);
    return QTest::qWaitFor([&watched] { return watched.isNull(); }, patience);
}

// Waits until spy has recorded count signals in all (those already recorded count).
inline bool waitForSignals(const QSignalSpy& spy, int count = 1)
{
    return QTest::qWaitFor([&spy, count] { return spy.count() >= count; }, patience);
}

// A process that still runs: it exists and is not a zombie waiting to be reaped.
inline bool processAlive(const QByteArray& pid)
{
    const QByteArray stat =
        fileBytes(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
    if (stat == "<missing>")
        return false;
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

} // namespace kelvane::test
