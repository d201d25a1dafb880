#pragma once

#include "app/AppContext.h"
#include "core/CloseKind.h"
#include "core/WindowDialogs.h"
#include "run/TempNames.h"
#include "solve/SolveChoices.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace kelvane {

class BatchWindow;
class EngineOutputWindow;
class EngineRunner;
class ResultFiles;
class SetupDialog;
class SolutionControlDialog;
class SolveCommand;

// The Solutions and Setup menus and the result-file commands of the File menu.
class SolvingCommands : public QObject
{
    Q_OBJECT

public:
    explicit SolvingCommands(AppContext& context, QObject* parent = nullptr);
    ~SolvingCommands() override;

    // "current results not saved, save now?" before the program ends. Throws FailureError when File > Exit
    // cannot delete a discarded result.
    bool promptSaveResults(CloseKind kind);
    // After the running engine was stopped to end the program: what it was writing is no result.
    void abandonRunningSolve();
    // Before the program ends: asks whether a running batch may stop, and ends it. False keeps it running.
    bool stopBatch();
    // Stops a running batch solve without asking (the program ends on a signal).
    void abandonBatch();
    // Clears and disables the run-time control panel option of Solution Control, shown or not.
    void disableRuntimeControlPanel();

    // Solutions > Solve, the toolbar's solve button and Solution Control's Solve: from is the window
    // whose command it is (nullptr: the main window), and the solve's boxes go over it.
    void runSolve(QWidget* from = nullptr);
    // The solve-running flag and the three solve triggers.
    void setSolveEnabled(bool enabled);
    // While a program reads the current result (the tabulator), the commands that would replace, move or
    // delete it are disabled: the solve triggers and the result-file commands.
    void setResultInUse(bool inUse);

    // The one series of temporary names of the run, shared with the post-processors.
    TempNames& tempNames() { return m_tempNames; }

    // Created hidden on first use.
    SolutionControlDialog& control();
    SetupDialog& setup();
    BatchWindow& batchWindow();
    EngineOutputWindow& engineOutput();
    EngineRunner& engine() { return *m_engine; }
    SolveCommand& solveCommand() { return *m_solve; }

Q_SIGNALS:
    // A solve is about to run: the unsaved text is kept before a program can take the machine down.
    void solveRequested();

private:
    void showControl();
    void showSetup();
    void updateTriggers();
    // The result-file commands, with their boxes over the window `from` (nullptr: the main window).
    ResultFiles& resultFilesOf(QWidget* from);

    AppContext& m_context;
    TempNames m_tempNames;
    // The boxes of the solve and of the result-file commands, over the window each was started from.
    WindowDialogs m_solveDialogs;
    WindowDialogs m_resultDialogs;
    std::unique_ptr<ResultFiles> m_resultFiles;
    EngineRunner* m_engine = nullptr;
    std::unique_ptr<SolveCommand> m_solve;
    // What Solution Control shows and edits; the solve reads it whether or not the dialog exists.
    SolveChoices m_choices;
    QPointer<SolutionControlDialog> m_control;
    QPointer<SetupDialog> m_setup;
    QPointer<BatchWindow> m_batch;
    QPointer<EngineOutputWindow> m_output;
    bool m_resultInUse = false;
};

} // namespace kelvane
