#pragma once

#include "app/MainActions.h"
#include "core/CloseKind.h"
#include "core/WindowDialogs.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QToolBar;

namespace kelvane {

class Dialogs;
class EditorServices;
class KeywordHelpCommands;
class LanguageFeatures;
class LibraryCommands;
class PostProcessors;
class ProblemDocument;
class StudyCommands;
class RecentFilesMenu;
class RunningPrograms;
class SearchCommands;
class Settings;
class SharedState;
class SolvingCommands;
class RunProgressPanel;
class TextEditor;
class WaitedPrograms;
struct AppContext;

// frmEditor: the problem editor under a strip holding the toolbar and the line indicator, the menu bar,
// and the command groups that serve its menus.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(SharedState& state, Settings& settings, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Asks about unsaved text and results, saves the recent-file list and ends the program. Returns
    // false when the user chose to stay.
    bool closeSequence(CloseKind kind);

    // The system asks the program to end (SIGTERM, SIGHUP), and nobody is left to answer a question: the
    // unsaved text goes into the recovery file, the programs started and a batch solve are stopped, and
    // the recent-file list is saved, as the close sequence would. Returns the exit status to end the
    // process with at once (128 + the signal's number): returning through the event loops instead would
    // let the dialogs open at that moment go on with answers nobody gave.
    int prepareToEndOnSignal(int signalNumber);

    void showAbout();

    TextEditor& editor() const { return *m_editor; }
    // What the problem editor knows of the problem language; null when it knows nothing of it.
    LanguageFeatures* languageFeatures() const { return m_language; }
    MainActions& actions() { return m_actions; }
    ProblemDocument& document() const { return *m_document; }
    RecentFilesMenu& recentFiles() const { return *m_recent; }
    SolvingCommands& solving() const { return *m_solving; }
    // The Results menu's commands and windows.
    PostProcessors& postProcessors() const { return *m_post; }
    StudyCommands& study() const { return *m_study; }
    LibraryCommands& library() const { return *m_library; }
    QToolBar& toolbar() const { return *m_toolbar; }
    QLabel& lineIndicator() const { return *m_line; }
    AppContext& context() const { return *m_context; }
    RunningPrograms& programs() const { return *m_programs; }
    WaitedPrograms& waitedPrograms() const { return *m_waited; }
    RunProgressPanel& runProgress() const { return *m_runProgress; }

Q_SIGNALS:
    // The close sequence has run to its end; the program is about to exit.
    void closeApproved();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildRunProgress();
    void connectFileCommands();
    void connectResultsCommands();
    void placeChildren();
    bool stopRunningPrograms();

    SharedState& m_state;
    Settings& m_settings;
    WindowDialogs m_dialogs; // the boxes of the main window's own commands
    MainActions m_actions;
    TextEditor* m_editor = nullptr;
    LanguageFeatures* m_language = nullptr;
    QWidget* m_strip = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_lineCaption = nullptr;
    QLabel* m_line = nullptr;
    RunningPrograms* m_programs = nullptr;
    WaitedPrograms* m_waited = nullptr;
    RunProgressPanel* m_runProgress = nullptr;
    std::unique_ptr<AppContext> m_context;
    RecentFilesMenu* m_recent = nullptr;
    ProblemDocument* m_document = nullptr;
    SolvingCommands* m_solving = nullptr;
    PostProcessors* m_post = nullptr;
    StudyCommands* m_study = nullptr;
    LibraryCommands* m_library = nullptr;
    EditorServices* m_editorServices = nullptr;
    SearchCommands* m_search = nullptr;
    KeywordHelpCommands* m_keywordHelp = nullptr;
    bool m_closeApproved = false;
};

} // namespace kelvane
