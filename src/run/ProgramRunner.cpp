/*
 * Finds external programs and starts detached ones with no window or standard streams.
 * locateProgram turns a file setting into a path. startProgram launches a CommandLine set up by
 * prepareHidden and turns a start error into a Failure. The OrTell variants show the not-found or
 * failure message in a dialog instead of passing the error on.
 */
#include "run/ProgramRunner.h"

#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace kelvane {

namespace {

bool isBare(const QString& name)
{
    // A name with a forward slash or the platform's separator counts as a path, not a name to
    // search for.
    return !name.contains(QLatin1Char('/')) && !name.contains(QDir::separator());
}

QString inOwnFolderOnly(const QString& name)
{
    return QStandardPaths::findExecutable(name, {ownFolder()});
}

} // namespace

QString findProgram(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (isBare(name)) {
        const QString own = inOwnFolderOnly(name);
        // A bare name found in the own folder wins over one on PATH; an empty result means it was
        // found nowhere.
        return own.isEmpty() ? QStandardPaths::findExecutable(name) : own;
    }
    const QFileInfo info(inOwnFolder(name));
    // A path must name an existing regular file, and the result is made absolute.
    return info.isFile() ? info.absoluteFilePath() : QString();
}

QString locateProgram(const Settings& settings, const FileSetting& setting)
{
    // A stored setting is used even when empty, and findProgram turns that into not found. The
    // default is looked up only when nothing is stored, and on PATH only when defaultOnPath allows
    // it.
    if (settings.contains(Settings::files, setting.key))
        return findProgram(settings.file(setting.key, QString()));
    const QString own = inOwnFolderOnly(setting.readDefault);
    if (!own.isEmpty() || !setting.defaultOnPath)
        return own;
    return QStandardPaths::findExecutable(setting.readDefault);
}

QString programLookupText(const QString& found)
{
    return found.isEmpty() ? QStringLiteral("not found")
                           : QStringLiteral("found: ") + QDir::toNativeSeparators(found);
}

namespace {

// A process without a window: the program where the command says it was found, no standard streams.
void prepareHidden(QProcess& process, const CommandLine& command)
{
    const QString program = command.location();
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
    // The text after the first ": " is compared with the system's message for each error number
    // from 1 to 255. A match gives that number and message; otherwise the result is FailedToStart
    // with the whole text.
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
    // Nothing tracks or waits for the detached program, so the local QProcess can go at once.
    if (!process.startDetached())
        throw FailureError(processStartFailure(process.errorString()));
}

QString locateProgramOrTell(const Settings& settings, const FileSetting& setting, Dialogs& dialogs,
                            const QString& notFound)
{
    const QString found = locateProgram(settings, setting);
    if (found.isEmpty())
        showError(dialogs, notFound);
    return found;
}

void startProgramOrTell(const Settings& settings, const FileSetting& setting, Dialogs& dialogs,
                        const QString& notFound, const QString& failed,
                        const std::function<CommandLine(const QString& program)>& makeCommand)
{
    try {
        const QString program = readFileSetting(settings, setting);
        const QString found = locateProgramOrTell(settings, setting, dialogs, notFound);
        if (found.isEmpty())
            return;
        // makeCommand gets the program as stored, so the text shows what the user set. foundAt
        // passes the path already found, so no second search runs.
        startProgram(makeCommand(program).foundAt(found));
    } catch (const FailureError& error) {
        // Override cursors can be stacked; every one is removed so the error box shows a normal
        // cursor.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        showError(dialogs, report::runForm(failed, error.failure()));
    }
}

} // namespace kelvane
