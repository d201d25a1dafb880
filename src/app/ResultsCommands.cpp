/*
 * Connects the Results menu actions to a PostProcessors object that is created here as a Qt child
 * of this object. It also relays that object's signals outward: it disables the animate action,
 * switches off the solving side's runtime panel, and registers each started program with the
 * shared running and waited lists. While the tabulation program runs, SolvingCommands is told that
 * the result is in use, which locks Solve and the result-file commands.
 */
#include "app/ResultsCommands.h"

#include "app/MainActions.h"
#include "post/PostProcessors.h"
#include "run/ProgramRun.h"
#include "run/RunningPrograms.h"
#include "run/WaitedPrograms.h"

#include <QAction>
#include <QMainWindow>

namespace kelvane {

ResultsCommands::ResultsCommands(AppContext& context, SolvingCommands& solving, QObject* parent)
    : QObject(parent), m_context(context), m_solving(solving),
      m_post(new PostProcessors(context.state, context.settings, context.dialogs, solving.tempNames(),
                                context.makeEditor, &context.window, this))
{
    const MainActions& actions = m_context.actions;
    connect(actions.resultsAnimate, &QAction::triggered, m_post, &PostProcessors::runAnimate);
    connect(actions.resultsMatlab, &QAction::triggered, m_post, &PostProcessors::runQuillonConversion);
    connect(actions.resultsTabulate, &QAction::triggered, m_post, &PostProcessors::showTabulate);
    connect(actions.resultsControls, &QAction::triggered, m_post, &PostProcessors::showControls);

    // The menu item and the toolbar button share the action; nothing enables it again during the run.
    connect(m_post, &PostProcessors::animationSwitchedOff, this,
            [this] { m_context.actions.resultsAnimate->setEnabled(false); });
    connect(m_post, &PostProcessors::runtimeControlPanelSwitchedOff, this,
            [this] { m_solving.disableRuntimeControlPanel(); });

    // A program the user started goes into the running list with that list's default stop
    // behaviour. A query program is added with Stop::Quietly instead.
    connect(m_post, &PostProcessors::programStarted, this, [&context](ProgramRun* run) {
        context.programs.add(*run);
        context.waited.add(run);
    });
    // The window's own check: closing stops it without asking about a program the user never started.
    connect(m_post, &PostProcessors::queryStarted, this, [&context](ProgramRun* run) {
        context.programs.add(*run, QString(), RunningPrograms::Stop::Quietly);
        context.waited.add(run);
    });
    // This is a second handler on programStarted. Only the run that is the current tabulation
    // marks the result as in use, and that run's ended signal clears the mark.
    connect(m_post, &PostProcessors::programStarted, this, [this](ProgramRun* run) {
        if (run != m_post->tabulation())
            return;
        m_solving.setResultInUse(true);
        connect(run, &ProgramRun::ended, this, [this] { m_solving.setResultInUse(false); });
    });
}

void ResultsCommands::checkXServer()
{
    m_post->checkXServer();
}

void ResultsCommands::applyTableFont(const QFont& font)
{
    m_post->applyTableFont(font);
}

} // namespace kelvane
