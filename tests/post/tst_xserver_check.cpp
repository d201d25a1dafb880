// The start-up X-server check: the viewer's query, its answer, the Server Query dialog and what each
// outcome switches off.
#include "core/Settings.h"
#include "post/ServerQueryDialog.h"
#include "post/XServerCheck.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::patience;
using kelvane::test::ScriptedDialogs;

namespace {

const QString notFound =
    QStringLiteral("Could not find animate to check\rX server status. Assuming no X server.");

// Runs action on the Server Query dialog each time it is shown, one action per showing.
class ServerDialogScript : public QObject
{
public:
    // Actions are used up in order, one per showing. Polling starts here, so the script has to
    // exist before runCheck: the timer then fires inside the event loop that runs while the dialog
    // is up.
    explicit ServerDialogScript(QList<std::function<void(ServerQueryDialog&)>> actions)
        : m_actions(std::move(actions))
    {
        // Ten milliseconds is how soon a newly shown dialog gets picked up and acted on.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    // Counts distinct showings rather than polls, because a showing already handled is skipped.
    int shown() const { return m_shown; }
    QStringList messages() const { return m_messages; }

private:
    void poll()
    {
        // Only a ServerQueryDialog that is the active modal widget is handled. Message boxes and
        // file dialogs from the scripted dialogs are ignored here.
        auto* dialog = qobject_cast<ServerQueryDialog*>(QApplication::activeModalWidget());
        // Comparing with m_current stops one showing from being handled again on every tick.
        // m_current is a QPointer, so after that dialog is destroyed it reads null, and the next
        // dialog counts as new even at the same address.
        if (!dialog || dialog == m_current || !dialog->isVisible())
            return;
        m_current = dialog;
        ++m_shown;
        // The message is recorded before the action runs, so it is what the dialog showed when it
        // came up, whatever the action then does.
        m_messages << dialog->message();
        // Once the actions run out, no action runs and the reject below closes the dialog, which
        // the check then treats as Cancel.
        if (!m_actions.isEmpty())
            m_actions.takeFirst()(*dialog);
        // An unexpected showing, or an action stopped by a failed check, must not hang the test.
        if (dialog->isVisible())
            dialog->reject();
    }
    QList<std::function<void(ServerQueryDialog&)>> m_actions;
    QTimer m_timer;
    QPointer<ServerQueryDialog> m_current;
    int m_shown = 0;
    QStringList m_messages;
};

// Buttons are found by object name, so the names used here (cmdCancel, cmdDisplay, cmdServer) must
// match the dialog's own.
void click(ServerQueryDialog& dialog, const char* name)
{
    dialog.findChild<QPushButton*>(QLatin1String(name))->click();
}

// Short enough for a test of a viewer that never answers; the others keep the program's own patience, so
// that a slow start of the stand-in on a busy machine is not taken for a viewer that never answers.
constexpr int queryTimeout = 1000;

} // namespace

class XServerCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void missingViewerSwitchesAnimationOffOnly_data();
    void missingViewerSwitchesAnimationOffOnly();
    void upChangesNothing_data();
    void upChangesNothing();
    void downThenCancelSwitchesBothOff();
    void downThenSetDisplayChecksAgain();
    void setDisplayWithoutAnswerKeepsTheDialog();
    void startServerCancelledStartsAndStoresNothing();
    void startServerStartsTheChosenProgram();
    void queryFailures_data();
    void queryFailures();
    void displayFromHostName_data();
    void displayFromHostName();
    void longUnbrokenMessageFitsTheScreen();
    void longMessageScrolls_data();
    void longMessageScrolls();

private:
    // Each field is 0 or 1, set by whether the matching signal fired at all during the run.
    struct Outcome
    {
        int animationOff = 0;
        int runtimeOff = 0;
    };
    Outcome runCheck(const QString& host = QStringLiteral("testhost"),
                     int timeout = XServerCheck::defaultQueryTimeoutMilliseconds);
    // Only plain files directly in the temporary folder are listed. The logs folder is a directory
    // and is left out, so an empty list means every answer file the check wrote was removed.
    QStringList leftInTemp() const
    {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Every member is rebuilt in init, so no test sees another test's settings, temporary names or
    // launch counts.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<FakePrograms> m_fakes;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TempNames> m_names;
    // Holds DISPLAY as it was before the test; a null value means it was unset, and cleanup
    // restores it that way.
    QByteArray m_display;
};

void XServerCheckTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString logs = m_dir->path() + QStringLiteral("/logs");
    QDir().mkpath(logs);
    // Settings live under logs, beside the launch logs of the programs, so they never show up in
    // leftInTemp.
    m_settings = std::make_unique<Settings>(logs + QStringLiteral("/settings.ini"));
    m_settings->write(Settings::files, Settings::animate, FakePrograms::path(QStringLiteral("animate")));
    // Written with a trailing separator; the tests expect answer files to appear directly in this
    // folder, named kvtf10N.tm0.
    m_settings->write(Settings::files, Settings::tmpDir, m_dir->path() + QLatin1Char('/'));
    m_fakes = std::make_unique<FakePrograms>(logs);
    // A fresh TempNames restarts the numbering: the first query of each test writes kvtf101.tm0
    // and a second one kvtf102.tm0.
    m_names = std::make_unique<TempNames>();
    m_dialogs.clear();
    m_display = qgetenv("DISPLAY");
    // A fixed DISPLAY lets the tests see whether the check changed it; it is also the value the
    // Display Variable prompt must start from.
    qputenv("DISPLAY", ":42");
    // These variables steer the fake animate. They are cleared so that one row's answer, missing
    // file or hang cannot carry into the next test.
    qunsetenv("FAKE_ANIMATE_ANSWER");
    qunsetenv("FAKE_ANIMATE_NO_ANSWER");
    qunsetenv("FAKE_HANG");
}

void XServerCheckTest::cleanup()
{
    // Any problem the scripted dialogs recorded, such as a dialog nobody expected, fails the test
    // only here, after its own comparisons have run.
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
    if (m_display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", m_display);
    qunsetenv("FAKE_ANIMATE_ANSWER");
    qunsetenv("FAKE_ANIMATE_NO_ANSWER");
    qunsetenv("FAKE_HANG");
}

XServerCheckTest::Outcome XServerCheckTest::runCheck(const QString& host, int timeout)
{
    // No parent window is passed, and host name and timeout are set per call, so each run starts
    // from the same state apart from the arguments.
    XServerCheck check(*m_settings, m_dialogs, *m_names, nullptr);
    check.setHostNameSource([host] { return host; });
    check.setQueryTimeout(timeout);
    // The spies are attached before run so that signals emitted synchronously inside run are
    // caught as well.
    QSignalSpy animation(&check, &XServerCheck::animationSwitchedOff);
    QSignalSpy runtime(&check, &XServerCheck::runtimeControlPanelSwitchedOff);
    QSignalSpy finished(&check, &XServerCheck::finished);
    check.run();
    // If finished was already emitted during run, there is no wait. Otherwise it waits up to
    // patience and only warns, so the test's comparisons still report what went wrong.
    if (finished.isEmpty() && !finished.wait(patience))
        qWarning("the check never finished");
    // Counts are folded to 0 or 1, so a signal emitted twice still reads as switched off once.
    return {int(animation.count()) ? 1 : 0, int(runtime.count()) ? 1 : 0};
}

void XServerCheckTest::missingViewerSwitchesAnimationOffOnly_data()
{
    QTest::addColumn<QString>("animate");
    QTest::newRow("missing file") << QStringLiteral("/no/such/dir/animate");
    QTest::newRow("empty setting") << QString();
    // Another package's "animate" on PATH is not the viewer: an absent setting's default is looked for in
    // Kelvane's own folder only.
    QTest::newRow("absent setting, an animate on PATH") << QStringLiteral("<absent>");
}

void XServerCheckTest::missingViewerSwitchesAnimationOffOnly()
{
    QFETCH(QString, animate);
    const QByteArray path = qgetenv("PATH");
    // The scope guard puts PATH back even when a QVERIFY below returns early.
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    // For the absent row, a new settings file without any animate key is used, holding only
    // tmpDir. A link to animate is placed in a folder put first on PATH, and the check must still
    // report the viewer as not found.
    if (animate == QLatin1String("<absent>")) {
        const QString bin = m_dir->filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::link(FakePrograms::path(QStringLiteral("animate")), bin + QStringLiteral("/animate")));
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("logs/absent.ini")));
        m_settings->write(Settings::files, Settings::tmpDir, m_dir->path() + QLatin1Char('/'));
    } else {
        m_settings->write(Settings::files, Settings::animate, animate);
    }
    // The error must be announced before the run, since the box appears while the check runs.
    m_dialogs.expectError(notFound);
    const Outcome outcome = runCheck();
    QCOMPARE(outcome.animationOff, 1);
    QCOMPARE(outcome.runtimeOff, 0);
    QCOMPARE(m_dialogs.shown().size(), 1);
    const MessageSpec& box = m_dialogs.shown().first().message;
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, MessageIcon::Exclamation);
    QCOMPARE(box.text, notFound);
    // Zero launches shows the missing viewer was reported without ever trying to run anything.
    QCOMPARE(m_fakes->runCount(QStringLiteral("animate")), 0);
}

void XServerCheckTest::upChangesNothing_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("up") << QByteArray("up");
    // Matching is case sensitive: an "UP" answer is not read as up, yet it switches nothing off
    // either, because only a down answer leads to the dialog.
    QTest::newRow("UP counts as anything else") << QByteArray("UP,\"whatever\"");
    QTest::newRow("anything else") << QByteArray("maybe");
}

void XServerCheckTest::upChangesNothing()
{
    QFETCH(QByteArray, answer);
    qputenv("FAKE_ANIMATE_ANSWER", answer);
    const Outcome outcome = runCheck();
    QCOMPARE(outcome.animationOff, 0);
    QCOMPARE(outcome.runtimeOff, 0);
    QVERIFY(m_dialogs.shown().isEmpty());
    // This is the first name from the fresh TempNames, in tmpDir, passed to the viewer after
    // -queryX.
    const QString answerFile = m_dir->path() + QStringLiteral("/kvtf101.tm0");
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("animate")),
             (QStringList{QStringLiteral("-queryX"), answerFile}));
    QVERIFY2(leftInTemp().isEmpty(), qPrintable(leftInTemp().join(QLatin1Char(' '))));
    // The check must not overwrite a DISPLAY that is already set.
    QCOMPARE(qgetenv("DISPLAY"), QByteArray(":42")); // a DISPLAY already set is left alone
}

void XServerCheckTest::downThenCancelSwitchesBothOff()
{
    // Only the first comma separates the status from the message. With "down,\"no server, sorry\""
    // the dialog shows no server, sorry, with its inner comma kept and the quotes removed.
    qputenv("FAKE_ANIMATE_ANSWER", "down,\"no server, sorry\"");
    ServerDialogScript script({[](ServerQueryDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Server Query"));
        QVERIFY(d.isModal());
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Could not communicate with X-server for status check.  Query returns:"));
        // Start Server is the default button, so Enter in the dialog asks for a server rather than
        // cancelling.
        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("cmdServer"))->isDefault());
        click(d, "cmdCancel");
    }});
    const Outcome outcome = runCheck();
    QCOMPARE(script.shown(), 1);
    QCOMPARE(script.messages(), QStringList{QStringLiteral("no server, sorry")});
    QCOMPARE(outcome.animationOff, 1);
    QCOMPARE(outcome.runtimeOff, 1);
    QVERIFY(leftInTemp().isEmpty());
}

void XServerCheckTest::downThenSetDisplayChecksAgain()
{
    qputenv("FAKE_ANIMATE_ANSWER", "down,\"cannot open display\"");
    // The scripted input dialog returns this display name when the check asks for one.
    m_dialogs.input(QStringLiteral("workstation:0.0"));
    ServerDialogScript script({[](ServerQueryDialog& d) {
        // The fake's answer is switched before the click, so the second query, run after DISPLAY
        // changes, finds the server up and the dialog closes without reaching the reject in poll.
        qputenv("FAKE_ANIMATE_ANSWER", "up"); // the display now works
        click(d, "cmdDisplay");
    }});
    const Outcome outcome = runCheck();
    QCOMPARE(script.shown(), 1);
    QCOMPARE(outcome.animationOff, 0);
    QCOMPARE(outcome.runtimeOff, 0);
    QCOMPARE(qgetenv("DISPLAY"), QByteArray("workstation:0.0"));
    const auto& input = m_dialogs.shown().first();
    QCOMPARE(input.kind, test::ShownDialog::Kind::Input);
    QCOMPARE(input.title, QStringLiteral("Display Variable"));
    QCOMPARE(input.prompt, QStringLiteral("Enter DISPLAY name in the form name:0.0"));
    QCOMPARE(input.initial, QStringLiteral(":42"));
    // Two launches, one per query; the second used the next temporary name, kvtf102.tm0.
    QCOMPARE(m_fakes->runCount(QStringLiteral("animate")), 2);
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("animate")).last(),
             m_dir->path() + QStringLiteral("/kvtf102.tm0"));
    QVERIFY(leftInTemp().isEmpty());
}

void XServerCheckTest::setDisplayWithoutAnswerKeepsTheDialog()
{
    qputenv("FAKE_ANIMATE_ANSWER", "down,gone");
    // An empty answer and a cancelled prompt (nullopt) must each leave DISPLAY alone, not re-run
    // the query, and keep the dialog open.
    m_dialogs.input(QString()).input(std::nullopt);
    ServerDialogScript script({[](ServerQueryDialog& d) {
        click(d, "cmdDisplay");
        QVERIFY(d.isVisible());
        click(d, "cmdDisplay");
        QVERIFY(d.isVisible());
        click(d, "cmdCancel");
    }});
    const Outcome outcome = runCheck();
    QCOMPARE(script.shown(), 1);
    QCOMPARE(qgetenv("DISPLAY"), QByteArray(":42"));
    QCOMPARE(m_fakes->runCount(QStringLiteral("animate")), 1);
    // Cancelling after that failed attempt still switches animation off.
    QCOMPARE(outcome.animationOff, 1);
}

void XServerCheckTest::startServerCancelledStartsAndStoresNothing()
{
    qputenv("FAKE_ANIMATE_ANSWER", "down,gone");
    m_settings->write(Settings::files, Settings::xServer, QStringLiteral("/opt/x/xserver"));
    // The scripted file dialog is cancelled. Even so, the check queries again at once, which is
    // why animate runs twice.
    m_dialogs.cancelFile();
    // The file dialog goes over the Server Query dialog, whose button asked for it.
    bool overServerQuery = false;
    m_dialogs.onShown([&overServerQuery](const test::ShownDialog& shown) {
        auto* over = qobject_cast<ServerQueryDialog*>(shown.window.data());
        // Records whether the Server Query dialog was the active modal window when the file dialog
        // was shown, that is, whether the file dialog sat on top of it.
        overServerQuery = over && over == QApplication::activeModalWidget();
    });
    ServerDialogScript script({[](ServerQueryDialog& d) {
        qputenv("FAKE_ANIMATE_ANSWER", "up");
        click(d, "cmdServer");
    }});
    const Outcome outcome = runCheck();
    // The hook is cleared before the test returns, because its lambda captures the local
    // overServerQuery by reference.
    m_dialogs.onShown({});
    QCOMPARE(script.shown(), 1);
    QVERIFY(overServerQuery);
    const auto& open = m_dialogs.shown().first();
    QCOMPARE(open.kind, test::ShownDialog::Kind::OpenFile);
    QCOMPARE(open.file.title, QStringLiteral("Start X Server"));
    // Programs here have no ".exe": every file is listed.
    QCOMPARE(open.file.filter, QStringLiteral("All Files (*.*)|*.*"));
    QCOMPARE(open.file.filterIndex, 1);
    QCOMPARE(open.presetName, QStringLiteral("/opt/x/xserver"));
    // Cancelling the file dialog leaves the stored server path as it was.
    QCOMPARE(m_settings->file(Settings::xServer, QString()), QStringLiteral("/opt/x/xserver"));
    QCOMPARE(m_dialogs.rememberedFileName(),
             QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    // The check ran again at once and found the server.
    QCOMPARE(m_fakes->runCount(QStringLiteral("animate")), 2);
    QCOMPARE(outcome.animationOff, 0);
    QCOMPARE(outcome.runtimeOff, 0);
}

void XServerCheckTest::startServerStartsTheChosenProgram()
{
    qputenv("FAKE_ANIMATE_ANSWER", "down,gone");
    const QString server = FakePrograms::path(QStringLiteral("quillon")); // any program will do
    // The chosen file is both stored as the xServer setting and launched.
    m_dialogs.chooseFile(server);
    ServerDialogScript script({[](ServerQueryDialog& d) { click(d, "cmdServer"); },
                               [](ServerQueryDialog& d) { click(d, "cmdCancel"); }});
    const Outcome outcome = runCheck();
    // The check queries again right after the launch, finds the server still down and shows the
    // dialog a second time; the second action cancels it.
    QCOMPARE(script.shown(), 2); // no pause for the server: still down, the dialog again
    QCOMPARE(m_settings->file(Settings::xServer, QString()), server);
    // QTRY_COMPARE retries because the launched program may log its start only after the check has
    // returned.
    QTRY_COMPARE(m_fakes->runCount(QStringLiteral("quillon")), 1);
    // The server program is launched with no arguments.
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("quillon")), QStringList{});
    QCOMPARE(outcome.animationOff, 1);
    QCOMPARE(outcome.runtimeOff, 1);
}

void XServerCheckTest::queryFailures_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("description");

    // Each row sets one fake variable. Its description must follow the fixed prefix of the error
    // box exactly.
    QTest::newRow("down without a message") << QByteArray("FAKE_ANIMATE_ANSWER") << QByteArray("down")
                                            << QStringLiteral("Input past end of file");
    QTest::newRow("no answer file") << QByteArray("FAKE_ANIMATE_NO_ANSWER") << QByteArray("1")
                                    << QStringLiteral("File not found");
    // A viewer that never answers is stopped after a while.
    QTest::newRow("no answer at all")
        << QByteArray("FAKE_HANG") << QByteArray("animate")
        << QStringLiteral("the viewer did not answer within %1 s").arg(queryTimeout / 1000);
}

void XServerCheckTest::queryFailures()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(QString, description);
    qputenv(variable.constData(), value);
    m_dialogs.expectError(QStringLiteral("error in X server query and start procedures: ") + description);
    const Outcome outcome =
        runCheck(QStringLiteral("testhost"),
                 variable == "FAKE_HANG" ? queryTimeout : XServerCheck::defaultQueryTimeoutMilliseconds);
    QCOMPARE(m_dialogs.messages(),
             QStringList{QStringLiteral("error in X server query and start procedures: ") + description});
    QCOMPARE(outcome.animationOff, 1);
    QCOMPARE(outcome.runtimeOff, 0);
    // The answer file is removed on every failure path too.
    QVERIFY(leftInTemp().isEmpty());
    // The busy cursor set during the query must be gone even after an error.
    QVERIFY(!QApplication::overrideCursor());
}

void XServerCheckTest::displayFromHostName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("display");
    // The host name is trimmed, lowercased and given ":0.0": "MyHost " becomes myhost:0.0.
    QTest::newRow("MyHost ") << QStringLiteral("MyHost ") << QByteArray("myhost:0.0");
    // A host of Default, or no host name at all, leaves DISPLAY unset.
    QTest::newRow("default") << QStringLiteral("Default") << QByteArray();
    QTest::newRow("no host name") << QString() << QByteArray();
}

void XServerCheckTest::displayFromHostName()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, display);
    // DISPLAY is unset so that the check builds it from the host name.
    qunsetenv("DISPLAY");
    const Outcome outcome = runCheck(host);
    QCOMPARE(qgetenv("DISPLAY"), display);
    QCOMPARE(m_fakes->runCount(QStringLiteral("animate")), 1); // the query runs either way
    QCOMPARE(outcome.animationOff, 0);
}

// A viewer answer without a blank wraps inside the screen; its buttons stay on it.
void XServerCheckTest::longUnbrokenMessageFitsTheScreen()
{
    ServerQueryDialog dialog;
    // 5000 characters with no blank give the label no place to break between words.
    const QString message = QStringLiteral("x").repeated(5000);
    dialog.setMessage(message);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    // The frame width, title bar and borders included, must not exceed the screen's available
    // width.
    QVERIFY2(dialog.frameGeometry().width() <= screen.width(), qPrintable(QString::number(dialog.width())));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    // The Cancel button must lie wholly inside the dialog, so it can still be clicked however long
    // the message is.
    QVERIFY(dialog.rect().contains(cancel->geometry()));
    QCOMPARE(dialog.message(), message);
}

// A long answer stays inside the screen and can be read to its end by scrolling; a short one shows whole.
void XServerCheckTest::longMessageScrolls_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("short") << QStringLiteral("cannot open display :0") << false;
    // 2000 repeats of a ten-character phrase make 20,000 characters.
    QTest::newRow("20,000 characters in words") << QStringLiteral("no answer ").repeated(2000) << true;
    // 400 short lines are tall but narrow, so only the height needs scrolling.
    QTest::newRow("many lines") << QStringLiteral("line\n").repeated(400) << true;
}

void XServerCheckTest::longMessageScrolls()
{
    QFETCH(QString, message);
    QFETCH(bool, scrolls);
    ServerQueryDialog dialog;
    dialog.setMessage(message);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(dialog.frameGeometry().height() <= screen.height(),
             qPrintable(QString::number(dialog.height())));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    QVERIFY(dialog.rect().contains(cancel->geometry()));
    auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("scrMessage"));
    QVERIFY(area);
    // A maximum above zero means the label is taller than the viewport, which must hold exactly
    // for the long rows.
    QCOMPARE(area->verticalScrollBar()->maximum() > 0, scrolls);
    // Scrolled to the end, the last line of the text is on view.
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblMessage"));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // With the bar at its maximum, the part of the label left below the scroll offset equals the
    // viewport height. For example, a label 5000 pixels tall in a 400-pixel viewport has a maximum
    // of 4600, and 5000 - 4600 = 400. For the short row, both the maximum and the value are 0, so
    // the label's height itself must equal the viewport's.
    QCOMPARE(label->height() - area->verticalScrollBar()->value(), area->viewport()->height());
}

QTEST_MAIN(XServerCheckTest)
#include "tst_xserver_check.moc"
