/*
 * Turns how a cable engine run ended into the engine window's status text: a stop by the user
 * overrides the exit, a clean exit with code zero only says whether a result was written, and any
 * other end names the exit code, signal or crash code and warns that a written result may be
 * incomplete.
 */
#include "solve/EngineEnd.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cstring>
#endif

namespace kelvane {

namespace {

QString howItEnded(const EngineExit& exit)
{
    if (!exit.crashed)
        return QStringLiteral("Ended with exit code %1").arg(exit.code);
#ifdef Q_OS_UNIX
    // strsignal can give no name for a signal number, so the name in brackets is added only when
    // one comes back.
    const char* name = ::strsignal(exit.code);
    return QStringLiteral("Ended by signal %1").arg(exit.code) +
           (name ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(name)) : QString());
#else
    return QStringLiteral("Crashed with code 0x%1").arg(uint(exit.code), 8, 16, QLatin1Char('0'));
#endif
}

} // namespace

QString engineEndText(EngineOutcome outcome, const EngineExit& exit)
{
    if (outcome == EngineOutcome::Stopped)
        return QStringLiteral("Stopped");
    const bool result = outcome == EngineOutcome::ResultWritten;
    if (!exit.crashed && exit.code == 0)
        return result ? QStringLiteral("Finished: result written") : QStringLiteral("Finished: no result");
    return howItEnded(exit) + (result ? QStringLiteral(": result written, but it may be incomplete")
                                      : QStringLiteral(": no result"));
}

} // namespace kelvane
