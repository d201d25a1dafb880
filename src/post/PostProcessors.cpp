/*
 * Owns the Results commands and the windows they share, and creates Results Controls, Tabulate
 * Results and the table window lazily on first access behind guarded pointers. The Results
 * Controls values live here, so Animate, Quillon and the tabulator read them whether or not the
 * dialog was ever made. Animate and Quillon run over the window that started them. The tabulator
 * runs as a ProgramRun, one at a time, and its Tabulate button stays disabled until that run ends.
 * The X-server check's signals are passed on to listeners.
 */
#include "post/PostProcessors.h"

#include "core/BringToFront.h"
#include "post/ResultsControlsDialog.h"
#include "post/RunAnimate.h"
#include "post/RunTabulator.h"
#include "post/TableWindow.h"
#include "post/TabulateDialog.h"
#include "post/XServerCheck.h"
#include "run/ProgramRun.h"

#include <QPushButton>

namespace kelvane {

PostProcessors::PostProcessors(SharedState& state, const OpenProblem& problem, Settings& settings,
                               Dialogs& dialogs, TempNames& names, TextEditorFactory makeEditor,
                               QWidget* window, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings), m_dialogs(dialogs), m_names(names),
      m_makeEditor(std::move(makeEditor)), m_window(window), m_commandDialogs(dialogs, window),
      m_tabulateDialogs(dialogs, window), m_quillon(state, problem, settings, m_commandDialogs),
      m_xServer(new XServerCheck(settings, dialogs, names, window, this))
{
    // The X-server check's outcomes are re-emitted for the main window; the animation one goes
    // through switchAnimationOff first so local state is updated before the signal.
    connect(m_xServer, &XServerCheck::animationSwitchedOff, this, &PostProcessors::switchAnimationOff);
    connect(m_xServer, &XServerCheck::runtimeControlPanelSwitchedOff, this,
            &PostProcessors::runtimeControlPanelSwitchedOff);
    connect(m_xServer, &XServerCheck::queryStarted, this, &PostProcessors::queryStarted);
}

PostProcessors::~PostProcessors()
{
    // The windows have the main window as parent; they go with it, or here when it is already gone.
    delete m_controls.data();
    delete m_tabulate.data();
    delete m_table.data();
}

ResultsControlsDialog& PostProcessors::controls()
{
    if (!m_controls) {
        m_controls = new ResultsControlsDialog(m_controlValues, m_window);
        // A dialog made after the X-server check switched animation off starts with Animate
        // already disabled.
        m_controls->animateButton().setEnabled(m_animationEnabled);
        connect(m_controls, &ResultsControlsDialog::animateRequested, this,
                [this] { runAnimateFrom(m_controls); });
        connect(m_controls, &ResultsControlsDialog::quillonRequested, this,
                [this] { runQuillonConversionFrom(m_controls); });
    }
    return *m_controls;
}

TabulateDialog& PostProcessors::tabulate()
{
    if (!m_tabulate) {
        m_tabulate = new TabulateDialog(m_window);
        // Tabulator message boxes go over Tabulate Results once it exists.
        m_tabulateDialogs.setWindow(m_tabulate);
        connect(m_tabulate, &TabulateDialog::tabulateRequested, this, &PostProcessors::runTabulator);
    }
    return *m_tabulate;
}

TableWindow& PostProcessors::table()
{
    if (!m_table) {
        m_table = new TableWindow(m_dialogs, m_makeEditor, m_window);
        // Applies a font chosen before the window existed.
        if (m_tableFont)
            m_table->table().setFont(*m_tableFont);
    }
    return *m_table;
}

void PostProcessors::runAnimate()
{
    runAnimateFrom(m_window);
}

void PostProcessors::runAnimateFrom(QWidget* from)
{
    // The command dialogs are pointed at the starting window before each run, so their boxes
    // appear over Results Controls when one of its buttons started the command.
    m_commandDialogs.setWindow(from);
    kelvane::runAnimate(m_state, m_settings, m_commandDialogs, m_controlValues);
}

void PostProcessors::runQuillonConversion()
{
    runQuillonConversionFrom(m_window);
}

void PostProcessors::runQuillonConversionFrom(QWidget* from)
{
    m_commandDialogs.setWindow(from);
    m_quillon.run(m_controlValues);
}

void PostProcessors::runTabulator()
{
    if (m_tabulation)
        return; // one table at a time
    // Creates the dialog if needed so its options can be read; the unit conversions come from
    // Results Controls, not from Tabulate Results.
    TabulationOptions options = tabulate().options();
    options.pounds = m_controlValues.pounds;
    options.feet = m_controlValues.feet;
    m_tabulation = kelvane::runTabulator(
        m_state, m_settings, m_tabulateDialogs, m_names, options,
        [this]() -> TableWindow& { return table(); }, this);
    if (!m_tabulation)
        return;
    // A second tabulation waits until this one is over.
    tabulate().tabulateButton().setEnabled(false);
    // When the run ends, the pointer is cleared and the button is enabled again, but only if the
    // dialog still exists.
    connect(m_tabulation, &ProgramRun::ended, this, [this] {
        m_tabulation = nullptr;
        if (m_tabulate)
            m_tabulate->tabulateButton().setEnabled(true);
    });
    Q_EMIT programStarted(m_tabulation);
}

void PostProcessors::showControls()
{
    bringToFront(controls());
}

void PostProcessors::showTabulate()
{
    bringToFront(tabulate());
}

void PostProcessors::checkXServer()
{
    m_xServer->run();
}

void PostProcessors::applyTableFont(const QFont& font)
{
    m_tableFont = font;
    if (m_table)
        m_table->table().setFont(font);
}

void PostProcessors::switchAnimationOff()
{
    m_animationEnabled = false;
    if (m_controls)
        m_controls->animateButton().setEnabled(false);
    Q_EMIT animationSwitchedOff();
}

} // namespace kelvane
