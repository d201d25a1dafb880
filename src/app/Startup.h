#pragma once

#include <QString>

namespace kelvane {

class MainWindow;
class Settings;
class SharedState;

struct StartupOptions
{
    QString commandLineFile;  // the text after the program name, taken whole as one file name
    bool showAboutBox = true; // the modal About box, before the X-server check
    bool checkXServer = true;
    bool tellMissingPrograms = true; // once, on a first start with no engine set, after the About box
};

// Makes the program's own folder the working directory. Returns the folder the program was started in.
QString enterProgramDirectory();

// A relative command-line name, resolved against the folder the program was started in.
QString resolveCommandLineFile(const QString& text, const QString& startFolder);

// The start-up sequence of the main window, from centring it to the X-server check.
void runStartup(MainWindow& window, SharedState& state, Settings& settings, const StartupOptions& options);

} // namespace kelvane
