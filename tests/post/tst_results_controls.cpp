// The Results Controls dialog: its controls, the number lists, and the animation launch it feeds.
#include "core/NumberListBox.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "post/PostProcessors.h"
#include "post/ResultsControlsDialog.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/ScriptedDialogs.h"
#include "support/StubProblem.h"
#include "support/TestEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::ScriptedDialogs;

// Builds the post-processing objects on their own, without a main window, over a stub problem,
// scripted dialogs and fake programs.
class ResultsControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void checkBoxes_data();
    void checkBoxes();
    void optionChoosesTheActiveList();
    void fieldTakesDigitsOnly();
    void enterAddsWhileAListHasTheFocus();
    void addRemoveClearWorkOnTheActiveList();
    void dismissHides();
    void animateStartsTheViewer();
    void animateNeedsNoDialog();
    void animateFailures_data();
    void animateFailures();
    void switchedOffAnimationStaysOff();

private:
    // The dialog belongs to the post-processors. child finds a widget by object name and gives
    // null when there is none.
    ResultsControlsDialog& dialog() { return m_post->controls(); }
    template <typename T> T* child(const char* name) { return dialog().findChild<T*>(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<FakePrograms> m_fakes;
    SharedState m_state;
    test::StubProblem m_problem;
    ScriptedDialogs m_dialogs;
    TempNames m_names;
    std::unique_ptr<PostProcessors> m_post;
};

// Both result names are cleared, so every test starts with no current result until it sets one.
void ResultsControlsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_settings->write(Settings::files, Settings::animate, FakePrograms::path(QStringLiteral("animate")));
    m_fakes = std::make_unique<FakePrograms>(m_dir->path());
    m_dialogs.clear();
    m_state.setTempResultFile(QString());
    m_state.setResultFileName(QString());
    m_post = std::make_unique<PostProcessors>(m_state, m_problem, *m_settings, m_dialogs, m_names,
                                              test::editorFactory(), nullptr);
}

void ResultsControlsTest::cleanup()
{
    m_post.reset();
    // Problems recorded by the scripted dialogs, joined one per line, fail the test after the
    // post-processors are destroyed.
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

// Each row names a check box with its caption, where & marks the keyboard mnemonic, and its
// starting state. Only reference, colour and runtime perspective control start checked.
void ResultsControlsTest::checkBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");

    QTest::newRow("chkRealtime") << "chkRealtime"
                                 << "Present the animation in rea&ltime" << false;
    QTest::newRow("chkThick") << "chkThick"
                              << "Use thic&k lines for drawing" << false;
    QTest::newRow("chkReference") << "chkReference"
                                  << "Draw background re&ferences" << true;
    QTest::newRow("chkColor") << "chkColor"
                              << "Draw multi-colored &backgrounds" << true;
    QTest::newRow("chkGlobal") << "chkGlobal"
                               << "Transform results to &global coordinates" << false;
    QTest::newRow("chkTotals") << "chkTotals"
                               << "Plot results as &total (static + dynamic) value" << false;
    QTest::newRow("chkPounds") << "chkPounds"
                               << "Apply &Newtons to pounds conversion for forces" << false;
    QTest::newRow("chkFeet") << "chkFeet"
                             << "Apply meters to f&eet conversion for lengths" << false;
    QTest::newRow("chkThreeD") << "chkThreeD"
                               << "Present animation in &3D perspective view" << false;
    QTest::newRow("chkControl") << "chkControl"
                                << "Enable 3D runtime &perspective control" << true;
    QTest::newRow("chkYZ") << "chkYZ"
                           << "Draw &YZ plane of a 3D problem" << false;
}

void ResultsControlsTest::checkBoxes()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, checked);
    // Every row also checks the dialog's object name and title, which other tests use to find it.
    QCOMPARE(dialog().objectName(), QStringLiteral("frmAnimate"));
    QCOMPARE(dialog().windowTitle(), QStringLiteral("Results Controls"));
    auto* box = dialog().findChild<QCheckBox*>(name);
    QVERIFY(box);
    QCOMPARE(box->text(), caption);
    QCOMPARE(box->isChecked(), checked);
}

// Anchors is the starting choice. Only the chosen list is enabled, and activeList follows the
// radio buttons.
void ResultsControlsTest::optionChoosesTheActiveList()
{
    auto* anchors = child<NumberListBox>("lstAnchors");
    auto* buoys = child<NumberListBox>("lstBuoys");
    QVERIFY(child<QRadioButton>("optAnchors")->isChecked());
    QVERIFY(anchors->isEnabled());
    QVERIFY(!buoys->isEnabled());
    child<QRadioButton>("optBuoys")->click();
    QVERIFY(!anchors->isEnabled());
    QVERIFY(buoys->isEnabled());
    QCOMPARE(&dialog().activeList(), buoys);
    child<QRadioButton>("optAnchors")->click();
    QVERIFY(anchors->isEnabled());
    QVERIFY(!buoys->isEnabled());
}

void ResultsControlsTest::fieldTakesDigitsOnly()
{
    QLineEdit& field = dialog().anchors().field();
    // Letters, signs, the dot and the blank are dropped as typed, leaving 1234.
    QTest::keyClicks(&field, QStringLiteral("1a2-3.x 4"));
    QCOMPARE(field.text(), QStringLiteral("1234"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    // Backspace removes the 4, Left moves before the 3, and Delete removes the 3, leaving 12.
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Delete);
    QCOMPARE(field.text(), QStringLiteral("12"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier); // a paste is a character too
    QCOMPARE(field.text(), QStringLiteral("12"));
}

// Dismiss is the default button until a list's number field has focus, so Return in the field adds
// the number instead of closing the dialog.
void ResultsControlsTest::enterAddsWhileAListHasTheFocus()
{
    m_post->showControls();
    QVERIFY(QTest::qWaitForWindowActive(&dialog()));
    auto* dismiss = child<QPushButton>("cmdDismiss");
    QVERIFY(dismiss->isDefault());
    NumberListBox& anchors = dialog().anchors();
    anchors.field().setFocus();
    QTRY_VERIFY(anchors.field().hasFocus());
    QVERIFY(!dismiss->isDefault());
    QTest::keyClicks(&anchors.field(), QStringLiteral("17"));
    QTest::keyClick(&anchors.field(), Qt::Key_Return);
    QTest::keyClick(&anchors.field(), Qt::Key_Return); // an empty field adds nothing
    QCOMPARE(anchors.entries(), QStringList{QStringLiteral("17")});
    QVERIFY(anchors.field().text().isEmpty());
    QVERIFY(dialog().isVisible());
    anchors.list().setFocus();
    // Enter in the list itself does not close the dialog either.
    QTest::keyClick(&anchors.list(), Qt::Key_Enter);
    QVERIFY(dialog().isVisible());
    // Leaving the lists makes Dismiss the default again.
    child<QCheckBox>("chkYZ")->setFocus();
    QTRY_VERIFY(dismiss->isDefault());
    // With focus off the lists, Return presses Dismiss, which hides the dialog.
    QTest::keyClick(child<QCheckBox>("chkYZ"), Qt::Key_Return);
    QVERIFY(!dialog().isVisible());
}

void ResultsControlsTest::addRemoveClearWorkOnTheActiveList()
{
    auto* add = child<QPushButton>("cmdAdd");
    auto* remove = child<QPushButton>("cmdRemove");
    auto* clear = child<QPushButton>("cmdClear");
    // The Add button takes focus only from a click, not from Tab.
    QCOMPARE(add->focusPolicy(), Qt::ClickFocus);
    NumberListBox& anchors = dialog().anchors();
    NumberListBox& buoys = dialog().buoys();

    anchors.field().setText(QStringLiteral("4"));
    add->click();
    child<QRadioButton>("optBuoys")->click();
    // The same number added twice is kept twice.
    for (const char* number : {"5", "5", "6"}) {
        buoys.field().setText(QLatin1String(number));
        add->click();
    }
    buoys.field().setText(QStringLiteral("1x")); // text that is not a number is dropped
    add->click();
    QVERIFY(buoys.field().text().isEmpty());
    QCOMPARE(anchors.entries(), QStringList{QStringLiteral("4")});
    QCOMPARE(buoys.entries(), (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("6")}));

    remove->click(); // nothing selected
    QCOMPARE(buoys.entries(), (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("6")}));
    // Removing row 1 drops one of the two 5s and leaves no row selected, as the next click shows.
    buoys.list().setCurrentRow(1);
    remove->click();
    QCOMPARE(buoys.entries(), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    remove->click(); // the removed entry's neighbour was not selected in its place
    QCOMPARE(buoys.entries(), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    buoys.field().setText(QStringLiteral("7"));
    add->click(); // appended, not inserted
    QCOMPARE(buoys.entries(), (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
    buoys.list().setCurrentRow(2);
    remove->click();

    buoys.field().setText(QStringLiteral("9")); // typed, not added
    // values() takes only the list entries, so the 9 left in the field is not among the buoys.
    QCOMPARE(dialog().values().buoys, (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    // Clear empties the active list and its field, and leaves the anchors alone.
    clear->click();
    QVERIFY(buoys.entries().isEmpty());
    QVERIFY(buoys.field().text().isEmpty());
    QCOMPARE(anchors.entries(), QStringList{QStringLiteral("4")});
}

void ResultsControlsTest::dismissHides()
{
    m_post->showControls();
    // A box changed before Dismiss keeps its state when the dialog is shown again.
    child<QCheckBox>("chkThick")->setChecked(true);
    child<QPushButton>("cmdDismiss")->click();
    QVERIFY(!dialog().isVisible());
    m_post->showControls();
    QVERIFY(child<QCheckBox>("chkThick")->isChecked()); // kept for the run
}

void ResultsControlsTest::animateStartsTheViewer()
{
    // The blank in the result path checks that the path reaches the viewer as one argument.
    const QString result = m_dir->filePath(QStringLiteral("run one.crs"));
    QFile file(result);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_state.setResultFileName(result);
    child<QCheckBox>("chkTotals")->setChecked(true);
    child<QCheckBox>("chkColor")->setChecked(false);
    child<QRadioButton>("optBuoys")->click();
    for (const char* number : {"3", "12"}) {
        dialog().buoys().field().setText(QLatin1String(number));
        child<QPushButton>("cmdAdd")->click();
    }
    child<QPushButton>("cmdAnimate")->click();
    // The viewer starts asynchronously, so the run count is polled until it reaches one.
    QTRY_COMPARE(m_fakes->runCount(QStringLiteral("animate")), 1);
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("animate")),
             (QStringList{QStringLiteral("-totals"), QStringLiteral("+color"), QStringLiteral("-buoys"),
                          QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("-in"), result}));
    // A good launch shows no box.
    QVERIFY(m_dialogs.shown().isEmpty());
}

// The commands own the options: Animate with the dialog never opened uses its initial values and opens
// nothing.
void ResultsControlsTest::animateNeedsNoDialog()
{
    const QString result = m_dir->filePath(QStringLiteral("run.crs"));
    QFile file(result);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_state.setResultFileName(result);
    // With initial values no options are added, so -in and the result path are the only arguments.
    m_post->runAnimate();
    QTRY_COMPARE(m_fakes->runCount(QStringLiteral("animate")), 1);
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("animate")), (QStringList{QStringLiteral("-in"), result}));
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](QWidget* w) { return qobject_cast<ResultsControlsDialog*>(w) != nullptr; }));
}

// The three rows stop at successive hurdles: no current result, then a viewer path naming no file,
// then a file that exists but cannot be started. The last message carries a report code, so only
// its start is compared.
void ResultsControlsTest::animateFailures_data()
{
    QTest::addColumn<bool>("haveResult");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // program: the fake viewer, or a file in the test's folder
    QTest::newRow("no current result") << false << ""
                                       << "Kelvane"
                                       << "no current result";
    QTest::newRow("viewer missing") << true << "nothing"
                                    << "Error"
                                    << "could not find animate post-processor";
    QTest::newRow("viewer not startable") << true << "plain.txt"
                                          << "Error"
                                          << "error starting animate\nreport code: ";
}

void ResultsControlsTest::animateFailures()
{
    QFETCH(bool, haveResult);
    QFETCH(QString, program);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (haveResult) {
        // A vanished temporary result hides a named one; here the temporary result exists.
        const QString temp = m_dir->filePath(QStringLiteral("kvtf103.tm0"));
        QFile file(temp);
        QVERIFY(file.open(QIODevice::WriteOnly));
        m_state.setTempResultFile(temp);
    } else {
        // plain.txt is made below, so the named result exists here, and the missing temporary file
        // alone causes the no-result box.
        m_state.setTempResultFile(m_dir->filePath(QStringLiteral("gone.tm0")));
        m_state.setResultFileName(m_dir->filePath(QStringLiteral("plain.txt")));
    }
    // Made for every row: it is the unstartable viewer of the last row and the named result of the
    // first.
    QFile plain(m_dir->filePath(QStringLiteral("plain.txt"))); // a file that is no program
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // An empty program keeps the fake viewer set in init.
    if (!program.isEmpty())
        m_settings->write(Settings::files, Settings::animate, m_dir->filePath(program));
    m_dialogs.expectMessageStart(title, text);
    m_post->runAnimate();
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().message.title, title);
    QVERIFY2(m_dialogs.messages().first().startsWith(text), qPrintable(m_dialogs.messages().first()));
    // No failure path runs the viewer.
    QCOMPARE(m_fakes->runCount(QStringLiteral("animate")), 0);
}

void ResultsControlsTest::switchedOffAnimationStaysOff()
{
    m_settings->write(Settings::files, Settings::animate, QStringLiteral("/no/viewer"));
    QSignalSpy off(m_post.get(), &PostProcessors::animationSwitchedOff);
    m_dialogs.expectError(
        QStringLiteral("Could not find animate to check\rX server status. Assuming no X server."));
    // With the viewer missing, the check reports its error and emits animationSwitchedOff once
    // before it returns, since the count is read without waiting.
    m_post->checkXServer();
    QCOMPARE(off.count(), 1);
    QVERIFY(!m_post->animationEnabled());
    QVERIFY(!child<QPushButton>("cmdAnimate")->isEnabled()); // created after the check, disabled too
}

QTEST_MAIN(ResultsControlsTest)
#include "tst_results_controls.moc"
