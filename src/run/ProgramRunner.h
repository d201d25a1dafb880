#pragma once

#include "core/Failure.h"
#include "run/CommandLine.h"

#include <QString>

#include <functional>

namespace kelvane {

class Dialogs;
class Settings;
struct FileSetting;

// Where a program the user named is found, never in the process's working directory: an absolute path as
// it is; a relative path with a directory part in Kelvane's own folder; a bare name in Kelvane's own folder,
// then on PATH. Empty when there is none.
QString findProgram(const QString& name);

// The program a command runs for a setting: the stored name as findProgram finds it; when the key is
// absent, the setting's default in Kelvane's own folder only, or on PATH too where the setting allows it.
QString locateProgram(const Settings& settings, const FileSetting& setting);

// What Setup shows beside a program field: "found: " and the full path, or "not found".
QString programLookupText(const QString& found);

// Why a program did not start, from QProcess's text ("execvp: Permission denied"): the system's error
// number and its reason where the text names one.
Failure processStartFailure(const QString& processError);

// Starts a program without a window and leaves it to itself: it outlives Kelvane (the viewer, the
// converter, an X server). Throws FailureError when it cannot start. A program a command waits for runs
// through ProgramRun instead.
void startProgram(const CommandLine& command);

// locateProgram, telling the user `notFound` when the program is nowhere (the result is then empty).
QString locateProgramOrTell(const Settings& settings, const FileSetting& setting, Dialogs& dialogs,
                            const QString& notFound);

// Finds the program of a setting and starts the command made for its stored name with startProgram. A
// program found nowhere is told as `notFound`; a failure (of the setting or of the start) as `failed` with
// the report code, over the normal cursor.
void startProgramOrTell(const Settings& settings, const FileSetting& setting, Dialogs& dialogs,
                        const QString& notFound, const QString& failed,
                        const std::function<CommandLine(const QString& program)>& makeCommand);

} // namespace kelvane
