/*
 * Runs the Solutions side of the window. It owns the solve command, the engine runner and the
 * result files, and makes the batch, solution-control, setup and engine-output windows on first
 * use. Solve is enabled only when no solve is running, no tabulation holds the result and no
 * preprocessor runs. updateTriggers recomputes this whenever one of those changes and applies it
 * to both the menu action and the control dialog's button. Result-file commands go through
 * resultFilesOf, which points their dialogs at the window that asked.
 */
#include "app/SolvingCommands.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "batch/BatchWindow.h"
#include "core/BringToFront.h"
#include "core/FileMove.h"
#include "core/OpenProblem.h"
#include "core/SharedState.h"
#include "run/RunningPrograms.h"
#include "run/WaitedPrograms.h"
#include "solve/EngineOutputWindow.h"
#include "solve/EngineRunner.h"
#include "solve/ResultFiles.h"
#include "solve/SetupDialog.h"
#include "solve/SolutionControlDialog.h"
#include "solve/SolveCommand.h"

#include <QAction>
#include <QMainWindow>
#include <QPushButton>

namespace kelvane {

// m_solve is built from m_tempNames, *m_resultFiles and *m_engine, so all three must already exist
// when it is constructed. That depends on the members' declaration order in the class.
SolvingCommands::SolvingCommands(AppContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_solveDialogs(context.dialogs, &context.window),
      m_resultDialogs(context.dialogs, &context.window),
      m_resultFiles(std::make_unique<ResultFiles>(context.state, m_resultDialogs)),
      m_engine(new EngineRunner(this)),
      m_solve(std::make_unique<SolveCommand>(context.state, context.settings, m_solveDialogs, m_tempNames,
                                             *m_resultFiles, *m_engine))
{
    // enabled false means a solve is running; it is stored as the shared state's solveRunning.
    m_solve->setSolveEnabledHandler([this](bool enabled) { setSolveEnabled(enabled); });
    m_engine->setRunningPrograms(context.programs);
    // The preprocessor is listed under the name "C pre-processor" and is also waited on.
    connect(m_solve.get(), &SolveCommand::programStarted, this, [&context](ProgramRun* run) {
        context.programs.add(*run, QStringLiteral("C pre-processor"));
        context.waited.add(run);
    });
    // No second solve while the preprocessor runs.
    connect(m_solve.get(), &SolveCommand::programStarted, this, &SolvingCommands::updateTriggers);
    connect(m_solve.get(), &SolveCommand::ended, this, &SolvingCommands::updateTriggers);

    const MainActions& actions = context.actions;
    connect(actions.solutionsControls, &QAction::triggered, this, &SolvingCommands::showControl);
    connect(actions.solutionsSolve, &QAction::triggered, this, [this] { runSolve(); });
    connect(actions.solutionsBatch, &QAction::triggered, this, [this] { bringToFront(batchWindow()); });
    connect(actions.setupFiles, &QAction::triggered, this, &SolvingCommands::showSetup);
    // nullptr puts the result-file dialogs over the main window.
    connect(actions.fileSaveResults, &QAction::triggered, this,
            [this] { resultFilesOf(nullptr).saveResults(); });
    connect(actions.fileSaveResultsAs, &QAction::triggered, this,
            [this] { resultFilesOf(nullptr).saveResultsAs(); });
    connect(actions.fileLoadResults, &QAction::triggered, this,
            [this] { resultFilesOf(nullptr).loadResults(); });
}

SolvingCommands::~SolvingCommands() = default;

BatchWindow& SolvingCommands::batchWindow()
{
    if (!m_batch) {
        // The batch window reads m_choices through this lambda each time it needs them, so it sees
        // the current values rather than a copy taken now.
        m_batch = new BatchWindow(
            m_context.settings, m_context.dialogs, m_tempNames, [this] { return m_choices; },
            &m_context.window);
    }
    return *m_batch;
}

bool SolvingCommands::stopBatch()
{
    // true lets the caller go on; with no batch window, or no active batch, there is nothing to
    // ask.
    if (!m_batch || !m_batch->batch().isActive())
        return true;
    // If the user declines, false stops the exit. Otherwise the batch is abandoned before true is
    // returned.
    if (!m_batch->confirmStop(QStringLiteral("a batch solve is still running; stop it and exit?"),
                              m_context.dialogs))
        return false;
    m_batch->batch().abandon();
    return true;
}

void SolvingCommands::abandonBatch()
{
    if (m_batch && m_batch->batch().isActive())
        m_batch->batch().abandon();
}

SolutionControlDialog& SolvingCommands::control()
{
    if (!m_control) {
        m_control = new SolutionControlDialog(m_context.dialogs, m_choices, &m_context.window);
        // Locked with the menu's Solve (a solve or a program it must not disturb is running).
        m_control->solveButton().setEnabled(m_context.actions.solutionsSolve->isEnabled());
        // The dialog passes itself, so the solve's questions open over it.
        connect(m_control, &SolutionControlDialog::solveRequested, this, [this] { runSolve(m_control); });
    }
    return *m_control;
}

SetupDialog& SolvingCommands::setup()
{
    if (!m_setup) {
        m_setup = new SetupDialog(m_context.settings, m_context.dialogs, &m_context.window);
    }
    return *m_setup;
}

EngineOutputWindow& SolvingCommands::engineOutput()
{
    if (!m_output)
        m_output = new EngineOutputWindow(*m_engine, &m_context.window);
    return *m_output;
}

void SolvingCommands::showControl()
{
    bringToFront(control());
}

void SolvingCommands::showSetup()
{
    bringToFront(setup());
}

bool SolvingCommands::promptSaveResults(CloseKind kind)
{
    return resultFilesOf(nullptr).promptSaveResults(kind);
}

void SolvingCommands::abandonRunningSolve()
{
    // The solve command is always told to abandon. The temporary result file is removed and
    // forgotten only if the shared state still marks a solve as running.
    m_solve->abandon();
    if (!m_context.state.solveRunning())
        return;
    removeFileQuietly(m_context.state.tempResultFile());
    m_context.state.setTempResultFile(QString());
}

void SolvingCommands::disableRuntimeControlPanel()
{
    // The choice changes even when the dialog was never made, so later solves and the batch window
    // see it too.
    m_choices.runtimePanel = false;
    if (m_control)
        m_control->disableRuntimeControlPanel();
}

void SolvingCommands::setSolveEnabled(bool enabled)
{
    m_context.state.setSolveRunning(!enabled);
    updateTriggers();
}

void SolvingCommands::setResultInUse(bool inUse)
{
    m_resultInUse = inUse;
    updateTriggers();
}

void SolvingCommands::updateTriggers()
{
    // Example: a solve has finished but a tabulation is running, so solveRunning is false and
    // m_resultInUse is true. The result is that Solve is disabled and so are the three result-file
    // actions.
    const bool solve = !m_context.state.solveRunning() && !m_resultInUse && !m_solve->preprocessor();
    m_context.actions.solutionsSolve->setEnabled(solve);
    if (m_control)
        m_control->solveButton().setEnabled(solve);
    const MainActions& actions = m_context.actions;
    // The result-file actions depend only on m_resultInUse, not on a running solve.
    for (QAction* action : {actions.fileLoadResults, actions.fileSaveResults, actions.fileSaveResultsAs})
        action->setEnabled(!m_resultInUse);
}

ResultFiles& SolvingCommands::resultFilesOf(QWidget* from)
{
    // Each call retargets the one shared dialog object, so a later call with nullptr sends it back
    // to the main window.
    m_resultDialogs.setWindow(from ? from : &m_context.window);
    return *m_resultFiles;
}

void SolvingCommands::runSolve(QWidget* from)
{
    m_solveDialogs.setWindow(from ? from : &m_context.window);
    resultFilesOf(from); // the question about earlier results may save them
    // A directly connected handler runs before the text and choices are taken.
    Q_EMIT solveRequested();
    // The dialog's values count even when it was never opened.
    const SolveChoices choices = m_choices;
    // The whole text is taken as a QString and passed on with the open problem's encoding.
    const QString text = m_context.editor.text();
    // Created on the first solve, before the engine starts, so that it sees the start.
    engineOutput();
    m_solve->run(text, m_context.problem.problemEncoding(), choices);
}

} // namespace kelvane
