#pragma once

#include "core/TextEditor.h"
#include "core/WindowDialogs.h"
#include "post/QuillonConversion.h"
#include "post/ResultsControlsValues.h"
#include "run/ProgramRun.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace kelvane {

class Dialogs;
class OpenProblem;
class ResultsControlsDialog;
class Settings;
class SharedState;
class TableWindow;
class TabulateDialog;
class TempNames;
class XServerCheck;

// The Results commands and the windows they share: Results Controls, Tabulate Results and the table
// window exist once per run, are created on first use and are only ever hidden.
class PostProcessors : public QObject
{
    Q_OBJECT

public:
    // makeEditor makes the table window's text.
    PostProcessors(SharedState& state, const OpenProblem& problem, Settings& settings, Dialogs& dialogs,
                   TempNames& names, TextEditorFactory makeEditor, QWidget* window,
                   QObject* parent = nullptr);
    ~PostProcessors() override;

    // From the Results menu; Results Controls' buttons run them over their own window.
    void runAnimate();
    void runQuillonConversion();
    // From Tabulate Results.
    void runTabulator();
    void showControls();
    void showTabulate();
    void checkXServer();
    // The font the Font command chose: the table window takes it now, or when it is made.
    void applyTableFont(const QFont& font);

    // Created hidden on first use.
    ResultsControlsDialog& controls();
    TabulateDialog& tabulate();
    TableWindow& table();
    XServerCheck& xServerCheck() const { return *m_xServer; }

    bool animationEnabled() const { return m_animationEnabled; }
    // The tabulator run in progress, if any (until its program has ended).
    ProgramRun* tabulation() const { return m_tabulation; }

Q_SIGNALS:
    // A program the command waits for has started (the tabulator).
    void programStarted(kelvane::ProgramRun* run);
    // The X-server query has started: a check of the window's own, waited for like a program.
    void queryStarted(kelvane::ProgramRun* run);
    // The X-server check switched the animation commands off for the rest of the run.
    void animationSwitchedOff();
    void runtimeControlPanelSwitchedOff();

private:
    void switchAnimationOff();
    void runAnimateFrom(QWidget* from);
    void runQuillonConversionFrom(QWidget* from);

    SharedState& m_state;
    Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_names;
    TextEditorFactory m_makeEditor;
    QPointer<QWidget> m_window;
    // Animate and Matlab conversion run to their end at once: their boxes go over the window they were
    // started from. The tabulator's last boxes come when its program has ended, over Tabulate Results.
    WindowDialogs m_commandDialogs;
    WindowDialogs m_tabulateDialogs;
    QuillonConversion m_quillon;
    XServerCheck* m_xServer = nullptr;
    // What Results Controls shows and edits; the commands read it whether or not the dialog exists.
    ResultsControlsValues m_controlValues;
    QPointer<ResultsControlsDialog> m_controls;
    QPointer<TabulateDialog> m_tabulate;
    QPointer<TableWindow> m_table;
    QPointer<ProgramRun> m_tabulation;
    std::optional<QFont> m_tableFont;
    bool m_animationEnabled = true;
};

} // namespace kelvane
