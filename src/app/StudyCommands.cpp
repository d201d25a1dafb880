/*
 * Runs the Parameter Study command. The study window is made on first use, with the solving
 * commands' shared temporary names and a callback that asks the Batch Solve window for its request
 * each time it is called. A running study is only brought to the front, never reopened, and
 * stopStudy and abandonStudy end it when the program closes.
 */
#include "app/StudyCommands.h"

#include "app/MainActions.h"
#include "app/ProblemDocument.h"
#include "app/SolvingCommands.h"
#include "batch/BatchWindow.h"
#include "core/BringToFront.h"
#include "core/Dialogs.h"
#include "core/Messages.h"
#include "study/StudyWindow.h"

#include <QAction>
#include <QMainWindow>

namespace kelvane {

StudyCommands::StudyCommands(AppContext& context, SolvingCommands& solving, ProblemDocument& document,
                             QObject* parent)
    : QObject(parent), m_context(context), m_solving(solving), m_document(document)
{
    connect(context.actions.solutionsStudy, &QAction::triggered, this, &StudyCommands::openStudy);
}

StudyWindow& StudyCommands::studyWindow()
{
    // m_window is a QPointer, so it becomes null if the window is destroyed and a new one is made
    // on the next call.
    if (!m_window) {
        m_window = new StudyWindow(
            m_context.settings, m_context.dialogs, m_solving.tempNames(),
            [this] { return m_solving.batchWindow().request(); }, &m_context.window);
    }
    return *m_window;
}

void StudyCommands::openStudy()
{
    StudyWindow& window = studyWindow();
    if (window.study().batch().isActive()) {
        bringToFront(window);
        return;
    }
    if (!m_document.promptSaveChanges())
        return;
    const QString problem = m_document.problemFile();
    if (problem.isEmpty()) {
        showInformation(m_context.dialogs, QStringLiteral("save the problem before a parameter study"));
        return;
    }
    // The window comes forward only if it took the problem.
    if (window.openProblem(problem))
        bringToFront(window);
}

bool StudyCommands::stopStudy()
{
    if (!m_window || !m_window->study().batch().isActive())
        return true;
    if (m_context.dialogs.message({studyTitle(),
                                   MessageIcon::Question,
                                   QStringLiteral("a parameter study is still running; stop it and exit?"),
                                   {Button::Yes, Button::No},
                                   Button::No}) != Button::Yes)
        return false;
    m_window->study().batch().abandon();
    return true;
}

void StudyCommands::abandonStudy()
{
    if (m_window && m_window->study().batch().isActive())
        m_window->study().batch().abandon();
}

} // namespace kelvane
