#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/AppContext.h"
#include "app/EditorChoice.h"
#include "app/EditorServices.h"
#include "app/KeywordHelpCommands.h"
#include "app/LibraryCommands.h"
#include "app/MainMenus.h"
#include "app/MainToolbar.h"
#include "app/ProblemDocument.h"
#include "app/RecentFilesMenu.h"
#include "app/SearchCommands.h"
#include "app/SolvingCommands.h"
#include "app/StudyCommands.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/TextEditor.h"
#include "core/Twips.h"
#include "editor/LanguageFeatures.h"
#include "post/PostProcessors.h"
#include "run/ProgramRun.h"
#include "run/RunProgressPanel.h"
#include "run/RunningPrograms.h"
#include "run/WaitedPrograms.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace kelvane {

namespace {
// Design sizes in twips.
constexpr int stripHeight = 615;
constexpr int editorTop = 600;
constexpr int editorMargin = 24;
constexpr int labelTop = 252;
constexpr int labelHeight = 252;
constexpr int lineCaptionWidth = 408;
constexpr int lineWidth = 888;
constexpr int lineCaptionFromRight = 1362;
constexpr int lineFromCaption = 396;
constexpr int clientWidth = 8910;
constexpr int clientHeight = 5670;
} // namespace

MainWindow::MainWindow(SharedState& state, Settings& settings, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_settings(settings), m_dialogs(dialogs, this)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(ProblemDocument::untitledCaption());
    setWindowIcon(QIcon(QStringLiteral(":/icons/kelvane.svg")));

    m_actions = createMainMenus(*menuBar());
    buildLayout();
    createMainToolbar(*m_toolbar, m_actions);

    // The window's own shortcuts win over the editor's bindings (Ctrl+A saves as).
    m_editor->setReservedShortcuts(windowShortcuts(*this));

    m_programs = new RunningPrograms(this);
    m_waited = new WaitedPrograms(this);
    m_recent = new RecentFilesMenu(m_state.recentFiles(), m_actions, this);
    m_document = new ProblemDocument(m_dialogs, *m_editor, *m_recent, *this, this);
    m_context = std::make_unique<AppContext>(AppContext{m_state, *m_document, m_settings, m_dialogs,
                                                        *m_editor, makeTextEditor, m_actions, *this, *m_line,
                                                        *m_programs, *m_waited});
    m_solving = new SolvingCommands(*m_context, this);
    m_post = new PostProcessors(m_state, *m_document, m_settings, m_dialogs, m_solving->tempNames(),
                                makeTextEditor, this, this);
    m_study = new StudyCommands(*m_context, *m_solving, *m_document, this);
    m_library = new LibraryCommands(*m_context, this);
    m_editorServices = new EditorServices(*m_context, this);
    m_search = new SearchCommands(*m_context, this);
    m_keywordHelp = new KeywordHelpCommands(*m_context, this);

    buildRunProgress();
    connectFileCommands();
    connectResultsCommands();
    connect(m_actions.helpAbout, &QAction::triggered, this, &MainWindow::showAbout);

    resize(twipsToPixels(clientWidth, this),
           twipsToPixels(clientHeight, this) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // QWidget's destructor closes the window after the context the commands hold is gone: the editor must not
    // tell them of the focus it loses then.
    m_context->editor.blockSignals(true);
}

void MainWindow::buildLayout()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The children follow the client area, which also shrinks when the status area shows.
    central->installEventFilter(this);

    // fraEditor: a strip whose left, top and right edges lie outside the window; only its lower edge shows.
    auto* strip = new QFrame(central);
    strip->setObjectName(QStringLiteral("fraEditor"));
    strip->setFrameShape(QFrame::Box);
    strip->setFrameShadow(QFrame::Sunken);
    m_strip = strip;

    m_toolbar = new QToolBar(strip);
    m_lineCaption = new QLabel(QStringLiteral("Line:"), strip);
    m_lineCaption->setObjectName(QStringLiteral("lblLineCaption"));
    m_line = new QLabel(strip);
    m_line->setObjectName(QStringLiteral("lblLine"));
    // The caption's text runs to the edge of its label; keep the number clear of it.
    m_line->setIndent(4);

    m_editor = makeTextEditor(central);
    m_editor->widget().setObjectName(QStringLiteral("txtEdit"));
    m_language = addLanguageFeatures(*m_editor, m_settings);
}

void MainWindow::buildRunProgress()
{
    // The status area shows only while a program the window waits for is on view.
    m_runProgress = new RunProgressPanel(*m_waited, this);
    statusBar()->addPermanentWidget(m_runProgress);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    connect(m_runProgress, &RunProgressPanel::shownChanged, statusBar(), &QWidget::setVisible);
}

void MainWindow::placeChildren()
{
    const QWidget* client = centralWidget();
    const int width = client->width();
    const int height = client->height();
    if (width == 0 || height == 0)
        return;
    auto px = [this](int twips) { return twipsToPixels(twips, this); };
    m_strip->setGeometry(px(-120), px(-60), px(30375), px(stripHeight));
    const int toolbarHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(px(120), (m_strip->height() - toolbarHeight) / 2, m_toolbar->sizeHint().width(),
                           toolbarHeight);
    const int captionLeft = frameGeometry().width() - px(lineCaptionFromRight);
    // Label positions are relative to the client area; the strip starts outside it.
    m_lineCaption->setGeometry(captionLeft - m_strip->x(), px(labelTop) - m_strip->y(), px(lineCaptionWidth),
                               px(labelHeight));
    m_line->setGeometry(captionLeft + px(lineFromCaption) - m_strip->x(), px(labelTop) - m_strip->y(),
                        px(lineWidth), px(labelHeight));
    m_editor->widget().setGeometry(0, px(editorTop), width - px(editorMargin),
                                   height - px(editorTop) - px(editorMargin));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeChildren();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::connectFileCommands()
{
    connect(m_actions.fileNew, &QAction::triggered, m_document, &ProblemDocument::fileNew);
    connect(m_actions.fileOpen, &QAction::triggered, m_document, &ProblemDocument::fileOpen);
    connect(m_actions.fileSave, &QAction::triggered, m_document, &ProblemDocument::fileSave);
    connect(m_actions.fileSaveAs, &QAction::triggered, m_document, &ProblemDocument::fileSaveAs);
    connect(m_actions.fileExit, &QAction::triggered, this, [this] { closeSequence(CloseKind::Exit); });
    connect(m_solving, &SolvingCommands::solveRequested, m_document, &ProblemDocument::keepUnsavedText);
    // A problem file dropped on the text opens as File > Open would open it.
    connect(m_editor, &TextEditor::filesDropped, this, [this](const QStringList& names) {
        if (m_document->promptSaveChanges())
            m_document->openTextFile(names.front());
    });
    connect(m_recent, &RecentFilesMenu::openRequested, this, [this](const QString& name) {
        if (m_document->promptSaveChanges())
            m_document->openTextFile(name);
    });
}

void MainWindow::connectResultsCommands()
{
    connect(m_actions.resultsAnimate, &QAction::triggered, m_post, &PostProcessors::runAnimate);
    connect(m_actions.resultsMatlab, &QAction::triggered, m_post, &PostProcessors::runQuillonConversion);
    connect(m_actions.resultsTabulate, &QAction::triggered, m_post, &PostProcessors::showTabulate);
    connect(m_actions.resultsControls, &QAction::triggered, m_post, &PostProcessors::showControls);
    connect(m_editorServices, &EditorServices::fontChanged, m_post, &PostProcessors::applyTableFont);

    // The menu item and the toolbar button share the action; nothing enables it again during the run.
    connect(m_post, &PostProcessors::animationSwitchedOff, this,
            [this] { m_actions.resultsAnimate->setEnabled(false); });
    connect(m_post, &PostProcessors::runtimeControlPanelSwitchedOff, m_solving,
            &SolvingCommands::disableRuntimeControlPanel);

    connect(m_post, &PostProcessors::programStarted, this, [this](ProgramRun* run) {
        m_programs->add(*run);
        m_waited->add(run);
    });
    // The window's own check: closing stops it without asking about a program the user never started.
    connect(m_post, &PostProcessors::queryStarted, this, [this](ProgramRun* run) {
        m_programs->add(*run, QString(), RunningPrograms::Stop::Quietly);
        m_waited->add(run);
    });
    connect(m_post, &PostProcessors::programStarted, this, [this](ProgramRun* run) {
        if (run != m_post->tabulation())
            return;
        m_solving->setResultInUse(true);
        connect(run, &ProgramRun::ended, this, [this] { m_solving->setResultInUse(false); });
    });
}

// Asked before the questions about unsaved work, so that they concern a settled state: a result that a
// stopped engine was still writing is not offered for saving.
bool MainWindow::stopRunningPrograms()
{
    if (!m_programs->anyToAskAbout()) {
        m_programs->stopAll(); // the window's own checks
        return true;
    }
    const Button answer = m_dialogs.message({applicationTitle(),
                                             MessageIcon::Question,
                                             QStringLiteral("a program is still running; stop it and exit?"),
                                             {Button::Yes, Button::No},
                                             Button::No});
    if (answer != Button::Yes)
        return false;
    m_programs->stopAll();
    m_solving->abandonRunningSolve();
    return true;
}

bool MainWindow::closeSequence(CloseKind kind)
{
    if (!m_solving->stopBatch() || !m_study->stopStudy() || !stopRunningPrograms())
        return false;
    bool failed = false;
    try {
        if (!m_document->promptSaveChanges())
            return false;
        if (!m_solving->promptSaveResults(kind))
            return false;
    } catch (const FailureError& error) {
        showError(m_dialogs, report::exitForm(error.failure()));
        failed = true; // the program ends now, without saving the recent-file list
    }
    if (!failed) {
        m_state.recentFiles().save(m_settings);
        m_settings.sync();
    }
    // Saved or deliberately discarded: nothing is left to recover.
    m_document->dropUnsavedText();
    m_closeApproved = true;
    Q_EMIT closeApproved();
    // exit, not quit: the dialogs that only hide when closed must not be able to keep the program alive.
    QCoreApplication::exit(0);
    return true;
}

int MainWindow::prepareToEndOnSignal(int signalNumber)
{
    const QString failure = m_document->keepUnsavedTextNow();
    if (!failure.isEmpty())
        qWarning("Kelvane: could not keep the unsaved text in its recovery file: %s", qPrintable(failure));
    m_solving->abandonBatch();
    m_study->abandonStudy();
    m_programs->stopAll();
    m_solving->abandonRunningSolve();
    m_state.recentFiles().save(m_settings);
    m_settings.sync();
    return 128 + signalNumber;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeApproved || closeSequence(CloseKind::WindowClose))
        event->accept();
    else
        event->ignore();
}

bool MainWindow::event(QEvent* event)
{
    // Back at the front: the file may have been written meanwhile. Asked once the activation is done.
    if (event->type() == QEvent::WindowActivate && m_document)
        QMetaObject::invokeMethod(m_document, &ProblemDocument::checkDiskChange, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void MainWindow::showAbout()
{
    auto* box = new AboutBox(this);
    box->exec();
}

} // namespace kelvane
