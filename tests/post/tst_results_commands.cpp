// The Results menu in the main window: its commands, and what the start-up X-server check switches off.
#include "app/MainWindow.h"
#include "app/SolvingCommands.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/TextEditor.h"
#include "post/PostProcessors.h"
#include "post/ResultsControlsDialog.h"
#include "post/ServerQueryDialog.h"
#include "post/TableWindow.h"
#include "post/TabulateDialog.h"
#include "post/XServerCheck.h"
#include "solve/SolutionControlDialog.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::ScriptedDialogs;

// Drives a whole main window built over scripted dialogs and fake helper programs. Menu commands
// and the start-up X-server check can then be watched through the boxes they would show.
class ResultsCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void xServerOutcomes_data();
    void xServerOutcomes();
    void menuCommands();
    void boxesGoOverTheWindowOfTheCommand();

private:
    QToolButton* animateButton() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<FakePrograms> m_fakes;
    SharedState m_state;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainWindow> m_window;
};

// Each test gets a fresh temporary folder holding the settings file. The viewer points at the fake
// animate, the temporary folder at the test folder, and DISPLAY is set before the window is built.
void ResultsCommandsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_settings->write(Settings::files, Settings::animate, FakePrograms::path(QStringLiteral("animate")));
    m_settings->write(Settings::files, Settings::tmpDir, m_dir->path());
    m_fakes = std::make_unique<FakePrograms>(m_dir->path());
    m_dialogs.clear();
    qputenv("DISPLAY", ":42");
    m_window = std::make_unique<MainWindow>(m_state, *m_settings, m_dialogs);
}

void ResultsCommandsTest::cleanup()
{
    // The window is destroyed first, and then any problems the scripted dialogs recorded fail the
    // test with their text.
    m_window.reset();
    qunsetenv("FAKE_ANIMATE_ANSWER");
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

QToolButton* ResultsCommandsTest::animateButton() const
{
    // Finds the toolbar button carrying the Animate action, or returns null when the toolbar has
    // none.
    for (QToolButton* button : m_window->toolbar().findChildren<QToolButton*>()) {
        if (button->defaultAction() == m_window->actions().resultsAnimate)
            return button;
    }
    return nullptr;
}

// An empty viewer keeps the fake from init. A missing viewer shows one error box and switches
// animation off but leaves the runtime panel alone. An up answer changes nothing. A down answer
// brings up the server query, which the timer cancels, turning off both animation and the panel.
void ResultsCommandsTest::xServerOutcomes_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("errorBoxes");
    QTest::addColumn<bool>("animation");
    QTest::addColumn<bool>("runtimePanel");

    QTest::newRow("viewer missing: runtime panel untouched")
        << "/no/viewer" << QByteArray("up") << 1 << false << true;
    QTest::newRow("up") << "" << QByteArray("up") << 0 << true << true;
    QTest::newRow("down, then Cancel: both off")
        << "" << QByteArray("down,\"no server, sorry\"") << 0 << false << false;
}

void ResultsCommandsTest::xServerOutcomes()
{
    QFETCH(QString, viewer);
    QFETCH(QByteArray, answer);
    QFETCH(int, errorBoxes);
    QFETCH(bool, animation);
    QFETCH(bool, runtimePanel);

    if (!viewer.isEmpty())
        m_settings->write(Settings::files, Settings::animate, viewer);
    // The answer bytes reach the fake viewer through the environment, and cleanup removes the
    // variable.
    qputenv("FAKE_ANIMATE_ANSWER", answer);
    // Results Controls already open: its Animate button follows the check too.
    QPushButton& controlsAnimate = m_window->postProcessors().controls().animateButton();
    QCheckBox* panel = m_window->solving().control().findChild<QCheckBox*>(QStringLiteral("chkX"));
    QVERIFY(panel);
    // The panel's starting state is recorded because a surviving panel must stay as it was, not
    // become checked.
    const bool panelChecked = panel->isChecked();

    QTimer cancel;
    // The server query is modal, so a 10 ms timer looks for it as the active modal widget and
    // presses Cancel. In rows that never show it, the timer finds nothing.
    connect(&cancel, &QTimer::timeout, this, [] {
        if (auto* dialog = qobject_cast<ServerQueryDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    cancel.start(10);
    for (int i = 0; i < errorBoxes; ++i)
        m_dialogs.expectError(
            QStringLiteral("Could not find animate to check\rX server status. Assuming no X server."));
    // The spy is made before the check starts, so a finish signalled during checkXServer is not
    // missed; the next line accepts that or waits.
    QSignalSpy over(&m_window->postProcessors().xServerCheck(), &XServerCheck::finished);
    m_window->postProcessors().checkXServer();
    QVERIFY(!over.isEmpty() || over.wait(kelvane::test::patience));
    cancel.stop();

    QCOMPARE(m_dialogs.messages().size(), errorBoxes);
    m_dialogs.clear();
    QCOMPARE(m_window->actions().resultsAnimate->isEnabled(), animation);
    QVERIFY(animateButton());
    QCOMPARE(animateButton()->isEnabled(), animation);
    QCOMPARE(controlsAnimate.isEnabled(), animation);
    // The panel ends checked only when this row keeps it and it started checked. When the row
    // turns it off, it is also disabled.
    QCOMPARE(panel->isChecked(), runtimePanel && panelChecked);
    if (!runtimePanel)
        QVERIFY(!panel->isEnabled());

    // Nothing turns animation on again: a solve's end enables only its own triggers.
    m_state.setSolveRunning(true);
    m_state.setSolveRunning(false);
    QCOMPARE(m_window->actions().resultsAnimate->isEnabled(), animation);
}

// Results Controls and Tabulate open as visible children of the window, found by object name.
// Matlab and Animate with no current result each show the same Kelvane box.
void ResultsCommandsTest::menuCommands()
{
    MainActions& actions = m_window->actions();
    actions.resultsControls->trigger();
    auto* controls = m_window->findChild<ResultsControlsDialog*>(QStringLiteral("frmAnimate"));
    QVERIFY(controls && controls->isVisible());
    actions.resultsTabulate->trigger();
    auto* tabulate = m_window->findChild<TabulateDialog*>(QStringLiteral("frmTabulate"));
    QVERIFY(tabulate && tabulate->isVisible());

    m_dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("no current result"))
        .expectMessage(QStringLiteral("Kelvane"), QStringLiteral("no current result"));
    actions.resultsMatlab->trigger();
    actions.resultsAnimate->trigger();
    QCOMPARE(m_dialogs.messages(),
             (QStringList{QStringLiteral("no current result"), QStringLiteral("no current result")}));
    m_dialogs.clear();

    // The Font command reaches the table window, which is made only when a table is to be shown.
    QFont font(QStringLiteral("Monospace"), 11);
    m_dialogs.fontAnswer(font);
    actions.setupFonts->trigger();
    // No table window exists until table() is asked for. table() then makes it hidden, with the
    // chosen font already on its table.
    QVERIFY(!m_window->findChild<TableWindow*>());
    TableWindow& table = m_window->postProcessors().table();
    QVERIFY(!table.isVisible());
    QCOMPARE(table.table().font(), font);
}

// Each command's boxes go over the window it was started from: Quillon in Results Controls asks for the
// file name and reports the missing converter over Results Controls, the menu's Matlab item over the main
// window, Tabulate over Tabulate Results.
void ResultsCommandsTest::boxesGoOverTheWindowOfTheCommand()
{
    const QString result = m_dir->filePath(QStringLiteral("run.crs"));
    test::writeBytes(result, "result");
    // A temporary result file that exists gives the commands a current result. The converter path
    // points at nothing, so each Quillon run stops after the file chooser.
    m_state.setTempResultFile(result);
    m_settings->write(Settings::files, Settings::quillon, m_dir->filePath(QStringLiteral("no-quillon")));
    MainActions& actions = m_window->actions();
    QWidget* main = m_window.get();

    actions.resultsControls->trigger();
    auto* controls = m_window->findChild<ResultsControlsDialog*>(QStringLiteral("frmAnimate"));
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("run.mat")))
        .expectError(QStringLiteral("could not find quillon converter"));
    controls->findChild<QPushButton*>(QStringLiteral("cmdQuillon"))->click();
    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("could not find quillon converter")});
    // Both the file chooser and the error box are placed over Results Controls.
    QCOMPARE(m_dialogs.windows(), (QList<QWidget*>{controls, controls}));

    m_dialogs.clear();
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("run.mat")))
        .expectError(QStringLiteral("could not find quillon converter"));
    actions.resultsMatlab->trigger();
    QCOMPARE(m_dialogs.windows(), (QList<QWidget*>{main, main}));

    m_dialogs.clear();
    actions.resultsTabulate->trigger();
    auto* tabulate = m_window->findChild<TabulateDialog*>(QStringLiteral("frmTabulate"));
    // With no variables chosen, Tabulate shows one box and goes no further.
    m_dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("must select variables to tabulate"));
    tabulate->tabulateButton().click();
    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("must select variables to tabulate")});
    QCOMPARE(m_dialogs.windows(), QList<QWidget*>{tabulate});
}

QTEST_MAIN(ResultsCommandsTest)
#include "tst_results_commands.moc"
