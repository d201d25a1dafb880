#pragma once

class QLabel;
class QMainWindow;

namespace kelvane {

class Dialogs;
class ProblemEditor;
class Settings;
class SharedState;
struct MainActions;

// What the command groups of the main window share: the state, the settings store, the dialogs, the
// editor, the main window's actions and the window itself.
struct AppContext
{
    SharedState& state;
    Settings& settings;
    Dialogs& dialogs;
    ProblemEditor& editor;
    MainActions& actions;
    QMainWindow& window;
    QLabel& lineIndicator; // lblLine
};

} // namespace kelvane
