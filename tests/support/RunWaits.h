#pragma once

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

} // namespace kelvane::test
