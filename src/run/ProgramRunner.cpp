#include "run/ProgramRunner.h"

#include "core/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kelvane {

QString findProgram(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QFileInfo info(name);
    if (info.isFile())
        return info.absoluteFilePath();
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QDir::separator());
    if (!bare)
        return QString();
    return QStandardPaths::findExecutable(name);
}

QString programLookupText(const QString& name)
{
    const QString found = findProgram(name);
    return found.isEmpty() ? QStringLiteral("not found")
                           : QStringLiteral("found: ") + QDir::toNativeSeparators(found);
}

namespace {

// A process without a window: the program found as findProgram finds it, no standard streams.
void prepareHidden(QProcess& process, const CommandLine& command)
{
    const QString program = findProgram(command.program());
    if (program.isEmpty())
        throw FailureError(int(QProcess::FailedToStart),
                           QStringLiteral("program not found: ") + command.program());
    process.setProgram(program);
    process.setArguments(command.arguments());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace

Failure processStartFailure(const QString& processError)
{
    const QString reason = processError.section(QStringLiteral(": "), 1);
    constexpr int largestErrorNumber = 255;
    for (int code = 1; code <= largestErrorNumber; ++code) {
        if (qt_error_string(code) == reason)
            return {code, reason};
    }
    return {int(QProcess::FailedToStart), processError};
}

void startProgram(const CommandLine& command)
{
    QProcess process;
    prepareHidden(process, command);
    if (!process.startDetached())
        throw FailureError(processStartFailure(process.errorString()));
}

} // namespace kelvane
