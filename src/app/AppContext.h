#pragma once

#include "core/TextEditor.h"

class QLabel;
class QMainWindow;

namespace kelvane {

class Dialogs;
class RunningPrograms;
class Settings;
class SharedState;
struct MainActions;

// What the command groups of the main window share: the state, the settings store, the dialogs, the
// editor, the main window's actions, the programs it runs and the window itself.
struct AppContext
{
    SharedState& state;
    Settings& settings;
    Dialogs& dialogs;
    TextEditor& editor;
    TextEditorFactory makeEditor; // for the other texts the commands show
    MainActions& actions;
    QMainWindow& window;
    QLabel& lineIndicator; // lblLine
    RunningPrograms& programs;
};

} // namespace kelvane
