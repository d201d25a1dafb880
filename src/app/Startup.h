#pragma once

#include <QString>

namespace kelvane {

class MainWindow;
class Settings;
class SharedState;

struct StartupOptions
{
    QString commandLineFile; // the text after the program name, taken whole as one file name
    // A command-line name that no QString can hold (not valid UTF-8), as it can be shown; reported at the
    // step that would open the file, and no name is adopted.
    QString unkeepableCommandLineFile;
    bool showAboutBox = true; // the modal About box, before the X-server check
    bool checkXServer = true;
    bool tellMissingPrograms = true; // once, on a first start with no engine set, after the About box
};

// Makes the program's own folder the working directory. Returns the folder the program was started in, as
// the file system gives it.
QByteArray enterProgramDirectory();

// The command-line name from its bytes, a relative one resolved against the folder the program was started
// in. A name whose bytes a file name in Qt cannot hold goes to unkeepableCommandLineFile instead of being
// replaced by its lossy decoding (which names another file).
void takeCommandLineFile(const QByteArray& text, const QByteArray& startFolder, StartupOptions& options);

// The start-up sequence of the main window, from centring it to the X-server check.
void runStartup(MainWindow& window, SharedState& state, Settings& settings, const StartupOptions& options);

} // namespace kelvane
