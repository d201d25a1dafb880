#pragma once

#include "core/TextEditor.h"

class QLabel;
class QMainWindow;

namespace kelvane {

class Dialogs;
class OpenProblem;
class RunningPrograms;
class Settings;
class SharedState;
class WaitedPrograms;
struct MainActions;

// What the command groups of the main window share: the state, the problem document, the settings store,
// the dialogs, the editor, the main window's actions, the programs it runs and the window itself.
struct AppContext
{
    SharedState& state;
    const OpenProblem& problem;
    Settings& settings;
    Dialogs& dialogs;
    TextEditor& editor;
    TextEditorFactory makeEditor; // for the other texts the commands show
    MainActions& actions;
    QMainWindow& window;
    QLabel& lineIndicator;     // lblLine
    RunningPrograms& programs; // what still runs when the program is to end
    WaitedPrograms& waited;    // the programs commands wait for, shown with a Stop button
};

} // namespace kelvane
