// Solution Control and Setup as a user meets them: controls, captions, initial state, tab order,
// enabling, key filters, hiding, browsing and Apply.
#include "core/Settings.h"
#include "solve/SetupDialog.h"
#include "solve/SolutionControlDialog.h"
#include "solve/SolveOptions.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using kelvane::test::ScriptedDialogs;
using kelvane::test::writeBytes;

namespace {

// Looks up a descendant widget of type T by object name and ends the whole test run with qFatal
// when none matches, so every caller can use the result without a null check.
template <typename T = QWidget> T* child(const QWidget& parent, const QString& name)
{
    T* widget = parent.findChild<T*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Gives the text a user sees for a control: button text for push buttons, check boxes and radio
// buttons, the title for a group box, the text for a label, and an empty string for anything else,
// such as a line edit; that is why the txtLoad row expects "".
QString captionOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    return {};
}

} // namespace

// Qt Test runs each private slot as a test function, and a slot whose name ends in _data supplies
// the rows for the same-named test, which runs once per row with a freshly built dialog.
class TestSolveDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per control: object name, expected caption, initial check state (1 checked, 0
    // unchecked) and whether the control is enabled within the dialog. Captions carry the & of
    // their access key, for example "So&lve" gives Alt+L.
    void controlCaptionsAndInitialState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("checked"); // -1 not a check box or option
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Frame4") << "Frame4"
                                << "Solution Algorithm" << -1 << true;
        QTest::newRow("opt2D") << "opt2D"
                               << "&2D solution algorithm" << 1 << true;
        QTest::newRow("opt3D") << "opt3D"
                               << "&3D solution algorithm" << 0 << true;
        QTest::newRow("chkAutoSolve") << "chkAutoSolve"
                                      << "Use AutoSolve for static solutions" << 0 << true;
        QTest::newRow("optStatic") << "optStatic"
                                   << "Only solve the &static problem" << 1 << true;
        QTest::newRow("optDynamic") << "optDynamic"
                                    << "Solve static and d&ynamic problems" << 0 << true;
        QTest::newRow("optLoad") << "optLoad"
                                 << "Solve dynamics &with static solution from file:" << 0 << true;
        QTest::newRow("txtLoad") << "txtLoad"
                                 << "" << -1 << false;
        QTest::newRow("cmdBrowse") << "cmdBrowse"
                                   << "&Browse" << -1 << false;
        QTest::newRow("Frame3") << "Frame3"
                                << "Output Variables" << -1 << true;
        QTest::newRow("chkMotion") << "chkMotion"
                                   << "&positions" << 1 << true;
        QTest::newRow("chkVelocity") << "chkVelocity"
                                     << "&velocities" << 1 << true;
        QTest::newRow("chkForce") << "chkForce"
                                  << "&forces" << 1 << true;
        QTest::newRow("chkMoment") << "chkMoment"
                                   << "bending &moments" << 1 << true;
        QTest::newRow("chkEuler") << "chkEuler"
                                  << "&Euler angle (2D)/parameters (3D)" << 1 << true;
        // The dynamic frame starts disabled because static is the initial mode, so every control
        // inside it, labels included, is expected disabled too, even where its own flag is set.
        QTest::newRow("fraDynamic") << "fraDynamic"
                                    << "Dynamic Results" << -1 << false;
        QTest::newRow("Label4") << "Label4"
                                << "&Time series time step" << -1 << false;
        QTest::newRow("Label5") << "Label5"
                                << "Snaps&hot time step" << -1 << false;
        QTest::newRow("Label1") << "Label1"
                                << "Output &nodes" << -1 << false;
        QTest::newRow("cmdAdd") << "cmdAdd"
                                << "&Add" << -1 << false;
        QTest::newRow("cmdRemove") << "cmdRemove"
                                   << "&Remove" << -1 << false;
        QTest::newRow("cmdClear") << "cmdClear"
                                  << "&Clear" << -1 << false;
        QTest::newRow("chkFirst") << "chkFirst"
                                  << "First" << 0 << false;
        QTest::newRow("chkLast") << "chkLast"
                                 << "Last" << 0 << false;
        QTest::newRow("chkConnectors") << "chkConnectors"
                                       << "Connectors" << 0 << false;
        QTest::newRow("chkTerminals") << "chkTerminals"
                                      << "Terminals" << 0 << false;
        QTest::newRow("Frame1") << "Frame1"
                                << "Processing Options" << -1 << true;
        QTest::newRow("chkCpp") << "chkCpp"
                                << "C Pre-pr&ocessor" << 1 << true;
        // The run-time control panel box starts checked but disabled.
        QTest::newRow("chkX") << "chkX"
                              << "R&un-time control panel" << 1 << false;
        QTest::newRow("cmdDismiss") << "cmdDismiss"
                                    << "&Dismiss" << -1 << true;
        QTest::newRow("cmdSolve") << "cmdSolve"
                                  << "So&lve" << -1 << true;
    }
    // Each row also rechecks the dialog's object name and window title, so those are asserted once
    // per control.
    void controlCaptionsAndInitialState()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, checked);
        QFETCH(bool, enabled);
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        QCOMPARE(dialog.objectName(), QStringLiteral("frmControl"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Solution Control"));
        const QWidget* w = child(dialog, name);
        QCOMPARE(captionOf(w), caption);
        // Only rows with a check state reach the cast, and those rows are all check boxes or radio
        // buttons, so the cast yields a button there.
        if (checked >= 0)
            QCOMPARE(qobject_cast<const QAbstractButton*>(w)->isChecked(), checked == 1);
        // isEnabledTo counts disabled ancestors up to the dialog but not the dialog's own state,
        // so a control inside the disabled fraDynamic reads false without the dialog ever being
        // shown.
        QCOMPARE(w->isEnabledTo(&dialog), enabled);
    }

    // Checks the defaults that have no caption: both time steps read "0.0", the load file is
    // empty, Dismiss is the default button and the dialog is not modal.
    void initialValues()
    {
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("txtSample"))->text(), QStringLiteral("0.0"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("txtSnap"))->text(), QStringLiteral("0.0"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("txtLoad"))->text(), QString());
        QVERIFY(child<QPushButton>(dialog, QStringLiteral("cmdDismiss"))->isDefault());
        // Turning the untouched choices into solver options yields the single fragment " -static",
        // with its leading space, because the static option starts selected.
        QCOMPARE(buildSolveOptions(dialog.choices()).fragments.text(), QStringLiteral(" -static"));
        QVERIFY(!dialog.isModal());
    }

    // The focus chain holds the controls in the described order; Add, Remove and Clear are no tab stops.
    void tabOrder()
    {
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        const QStringList expected{
            QStringLiteral("opt2D"),         QStringLiteral("opt3D"),        QStringLiteral("chkAutoSolve"),
            QStringLiteral("optStatic"),     QStringLiteral("optDynamic"),   QStringLiteral("optLoad"),
            QStringLiteral("txtLoad"),       QStringLiteral("cmdBrowse"),    QStringLiteral("chkMotion"),
            QStringLiteral("chkVelocity"),   QStringLiteral("chkForce"),     QStringLiteral("chkMoment"),
            QStringLiteral("chkEuler"),      QStringLiteral("txtSample"),    QStringLiteral("lstNodesEdit"),
            QStringLiteral("txtSnap"),       QStringLiteral("cmdAdd"),       QStringLiteral("cmdRemove"),
            QStringLiteral("cmdClear"),      QStringLiteral("chkFirst"),     QStringLiteral("chkLast"),
            QStringLiteral("chkConnectors"), QStringLiteral("chkTerminals"), QStringLiteral("chkCpp"),
            QStringLiteral("chkX"),          QStringLiteral("cmdDismiss"),   QStringLiteral("cmdSolve")};
        // The focus chain also passes through widgets not in the list, such as the node list
        // itself, so only listed names are collected and their relative order is compared.
        QStringList chain;
        QWidget* w = child(dialog, QStringLiteral("opt2D"));
        // The focus chain is circular, so walking it from opt2D until it comes back to opt2D
        // visits each widget once and then stops.
        do {
            if (expected.contains(w->objectName()))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w->objectName() != QLatin1String("opt2D"));
        QCOMPARE(chain, expected);
        // Add, Remove and Clear stay in the chain's order but lack the TabFocus bit, so Tab passes
        // over them while a click can still focus them.
        for (const char* name : {"cmdAdd", "cmdRemove", "cmdClear"})
            QVERIFY(!(child(dialog, QLatin1String(name))->focusPolicy() & Qt::TabFocus));
        // The compound node control hands focus to its edit field, which is why lstNodesEdit, not
        // lstNodes, holds its place in the chain.
        QCOMPARE(child(dialog, QStringLiteral("lstNodes"))->focusProxy(),
                 child(dialog, QStringLiteral("lstNodesEdit")));
    }

    // For each mode option: whether the dynamic frame is enabled and whether the file box and
    // Browse are enabled; for example, static disables all three and load enables all three.
    void modeEnabling_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<bool>("file");
        QTest::newRow("static") << "optStatic" << false << false;
        QTest::newRow("dynamic") << "optDynamic" << true << false;
        QTest::newRow("load") << "optLoad" << true << true;
    }
    void modeEnabling()
    {
        QFETCH(QString, option);
        QFETCH(bool, frame);
        QFETCH(bool, file);
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        // Starting in load mode enables every control, so each row's click has to switch the
        // others off itself; in the load row the click lands on the option that is already
        // selected.
        child<QRadioButton>(dialog, QStringLiteral("optLoad"))->click();
        // The sample step is typed while its frame is enabled, so the check at the end shows that
        // disabling the frame keeps the value.
        child<QLineEdit>(dialog, QStringLiteral("txtSample"))->setText(QStringLiteral("0.5"));
        child<QRadioButton>(dialog, option)->click();
        QCOMPARE(child(dialog, QStringLiteral("fraDynamic"))->isEnabled(), frame);
        QCOMPARE(child(dialog, QStringLiteral("txtLoad"))->isEnabled(), file);
        QCOMPARE(child(dialog, QStringLiteral("cmdBrowse"))->isEnabled(), file);
        // Values in a disabled frame are kept and still count.
        QCOMPARE(dialog.choices().sample, QStringLiteral("0.5"));
    }

    // Focusing the file box is enough to switch the mode to load and enable Browse, without any
    // click on optLoad.
    void loadFileFocusSelectsLoad()
    {
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        // The dialog is shown and waited on until active, because focus changes only take effect
        // in the active window.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* load = child<QLineEdit>(dialog, QStringLiteral("txtLoad"));
        load->setEnabled(true); // reachable by a click even while the mode is static
        load->setFocus();
        QVERIFY(child<QRadioButton>(dialog, QStringLiteral("optLoad"))->isChecked());
        QVERIFY(child(dialog, QStringLiteral("cmdBrowse"))->isEnabled());
    }

    // Alt+L presses Solve; Alt+S belongs to the static option alone, so it selects it.
    void solveAndStaticAccessKeys()
    {
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        // The spy counts emissions of solveRequested, so the test sees whether Solve was pressed
        // without a solver being run.
        QSignalSpy solve(&dialog, &SolutionControlDialog::solveRequested);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* dynamic = child<QRadioButton>(dialog, QStringLiteral("optDynamic"));
        // Dynamic is selected and focused first, so Alt+S has a visible effect: focus and
        // selection move to the static option.
        dynamic->click();
        dynamic->setFocus();
        QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
        auto* staticOnly = child<QRadioButton>(dialog, QStringLiteral("optStatic"));
        QCOMPARE(QApplication::focusWidget(), staticOnly);
        // QTRY_VERIFY polls, because the selection may change only after the key event has
        // returned.
        QTRY_VERIFY(staticOnly->isChecked());
        QCOMPARE(solve.count(), 0);
        // Alt+L matches the & in "So&lve", so the same key route that selected an option now
        // presses Solve exactly once.
        QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(solve.count(), 1);
    }

    // Each row types a string into a box and expects only the accepted characters to remain:
    // "a-1e+" leaves "1" in a time step, and "1x2.3" leaves "123" in the node field, where the
    // point is refused.
    void keyFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time step: digits and point") << "txtSample"
                                                     << "12.5"
                                                     << "12.5";
        QTest::newRow("time step: letters and minus beep") << "txtSnap"
                                                           << "a-1e+"
                                                           << "1";
        QTest::newRow("nodes: digits") << "lstNodesEdit"
                                       << "1x2.3"
                                       << "123";
    }
    void keyFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        // Dynamic mode enables the boxes in the results frame, since keys sent to a disabled box
        // are not processed.
        child<QRadioButton>(dialog, QStringLiteral("optDynamic"))->click();
        auto* edit = child<QLineEdit>(dialog, box);
        // Clearing removes the "0.0" the time steps start with, so the text is exactly what got
        // through the filter.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), expected);
        // Backspace must still pass the filter and remove one character: "12.5" becomes "12.", "1"
        // becomes "", "123" becomes "12".
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), expected.chopped(1));
    }

    // Enter in the node field adds the node and keeps the dialog open; Add, Remove and Clear.
    void nodeList()
    {
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        // Dynamic mode enables the node field and its buttons, which sit in the dynamic frame.
        child<QRadioButton>(dialog, QStringLiteral("optDynamic"))->click();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* field = child<QLineEdit>(dialog, QStringLiteral("lstNodesEdit"));
        auto* list = child<QListWidget>(dialog, QStringLiteral("lstNodesList"));
        auto* dismiss = child<QPushButton>(dialog, QStringLiteral("cmdDismiss"));
        field->setFocus();
        // With focus in the node field, Dismiss stops being the default button, so Return adds a
        // node rather than hiding the dialog.
        QVERIFY(!dismiss->isDefault());
        QTest::keyClicks(field, QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return); // empty: adds nothing, closes nothing
        QTest::keyClicks(field, QStringLiteral("12"));
        child<QPushButton>(dialog, QStringLiteral("cmdAdd"))->click(); // duplicates allowed
        QTest::keyClicks(field, QStringLiteral("3"));
        // The keypad Enter key adds a node just like Return.
        QTest::keyClick(field, Qt::Key_Enter);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.choices().nodes,
                 (QStringList{QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("3")}));
        // Every add, by key or by button, empties the field for the next number.
        QCOMPARE(field->text(), QString());

        list->clearSelection();
        child<QPushButton>(dialog, QStringLiteral("cmdRemove"))->click(); // nothing selected: nothing happens
        QCOMPARE(list->count(), 3);
        // Selecting the first row lets Remove delete the first of the two "12" entries and keep
        // the order of the rest.
        list->setCurrentRow(0);
        child<QPushButton>(dialog, QStringLiteral("cmdRemove"))->click();
        QCOMPARE(dialog.choices().nodes, (QStringList{QStringLiteral("12"), QStringLiteral("3")}));
        child<QPushButton>(dialog, QStringLiteral("cmdRemove"))
            ->click(); // no neighbour selected in its place
        QCOMPARE(dialog.choices().nodes, (QStringList{QStringLiteral("12"), QStringLiteral("3")}));
        // Clear empties both the list and any half-typed number in the field.
        field->setText(QStringLiteral("7"));
        child<QPushButton>(dialog, QStringLiteral("cmdClear"))->click();
        QCOMPARE(list->count(), 0);
        QCOMPARE(field->text(), QString());

        // Once focus leaves the node field, Dismiss is the default again, so Return in an ordinary
        // check box hides the dialog.
        child(dialog, QStringLiteral("chkCpp"))->setFocus();
        QVERIFY(dismiss->isDefault());
        QTest::keyClick(child(dialog, QStringLiteral("chkCpp")), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    }

    // Three ways to hide the dialog: 0 presses Dismiss, 1 uses the window's close box, 2 presses
    // Esc.
    void hidingKeepsChoices_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Dismiss") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Esc") << 2;
    }
    void hidingKeepsChoices()
    {
        QFETCH(int, how);
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        child<QRadioButton>(dialog, QStringLiteral("opt3D"))->click();
        if (how == 0)
            child<QPushButton>(dialog, QStringLiteral("cmdDismiss"))->click();
        else if (how == 1)
            QVERIFY(!dialog.close());
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        // Showing the same object again keeps the 3D selection made before hiding.
        dialog.show();
        QVERIFY(dialog.choices().threeD);
    }

    void browse()
    {
        ScriptedDialogs dialogs;
        // The remembered name is what the open-file dialog starts with, as the check on presetName
        // at the end shows.
        dialogs.setRememberedFileName(QStringLiteral("/runs/last.crs"));
        SolutionControlDialog dialog(dialogs);
        child<QRadioButton>(dialog, QStringLiteral("optLoad"))->click();
        auto* load = child<QLineEdit>(dialog, QStringLiteral("txtLoad"));
        load->setText(QStringLiteral("before"));
        // The next file dialog is scripted to be cancelled, so the box keeps "before".
        dialogs.cancelFile();
        // Calling browse() directly and clicking Browse both open the dialog, so two shown dialogs
        // are recorded.
        dialog.browse();
        QCOMPARE(load->text(), QStringLiteral("before"));
        QTemporaryDir dir;
        // The chosen file is never created, so the path goes into the box as is, without a check
        // that it exists.
        dialogs.chooseFile(dir.filePath(QStringLiteral("moor.crs")));
        child<QPushButton>(dialog, QStringLiteral("cmdBrowse"))->click();
        QCOMPARE(load->text(), dir.filePath(QStringLiteral("moor.crs")));
        QVERIFY(dialogs.problems().isEmpty());
        const auto& shown = dialogs.shown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).kind, kelvane::test::ShownDialog::Kind::OpenFile);
        QCOMPARE(shown.at(0).file.title, QStringLiteral("Load static solution from file"));
        // The filter is written as description|pattern pairs; filterIndex counts pairs from 1, so
        // 2 preselects Cable Results (*.crs).
        QCOMPARE(shown.at(0).file.filter, QStringLiteral("All Files (*.*)|*.*|Cable Results (*.crs)|*.crs"));
        QCOMPARE(shown.at(0).file.filterIndex, 2);
        QCOMPARE(shown.at(0).presetName, QStringLiteral("/runs/last.crs"));
    }

    void runtimePanelCleared()
    {
        ScriptedDialogs dialogs;
        SolutionControlDialog dialog(dialogs);
        // Disabling the run-time panel both unchecks chkX and keeps it disabled, so the option can
        // no longer be chosen.
        dialog.disableRuntimeControlPanel();
        auto* box = child<QCheckBox>(dialog, QStringLiteral("chkX"));
        QVERIFY(!box->isChecked());
        QVERIFY(!box->isEnabled());
    }

    // Each Setup row gives its index, box name, settings key and start-up text; the five program
    // rows start with a command name, the two folder rows start empty.
    void setupRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("startup");
        QTest::newRow("engine") << 0 << "txtEngine"
                                << "Engine"
                                << "cable";
        QTest::newRow("animate") << 1 << "txtAnimate"
                                 << "Animate"
                                 << "animate";
        QTest::newRow("quillon") << 2 << "txtQuillon"
                                 << "Quillon"
                                 << "quillon";
        QTest::newRow("tessary") << 3 << "txtTessary"
                                 << "Tessary"
                                 << "tessary";
        QTest::newRow("cpp") << 4 << "txtCpp"
                             << "Cpp"
                             << "cpp";
        QTest::newRow("library") << 5 << "txtLib"
                                 << "LibDir"
                                 << "";
        QTest::newRow("temporary") << 6 << "txtTemp"
                                   << "TmpDir"
                                   << "";
    }
    // Start-up values, Apply of untouched boxes, and Browse into the row.
    void setupRows()
    {
        QFETCH(int, row);
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, startup);
        QTemporaryDir dir;
        // Settings go to a new file in an empty temporary folder, so fill() finds nothing stored
        // and shows the start-up values.
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        ScriptedDialogs dialogs;
        SetupDialog setup(settings, dialogs);
        QCOMPARE(setup.objectName(), QStringLiteral("frmFiles"));
        QCOMPARE(setup.windowTitle(), QStringLiteral("Setup "));
        setup.fill();
        auto* edit = child<QLineEdit>(setup, box);
        QCOMPARE(edit->text(), startup);
        // Apply stores every box, even untouched ones: after it the key exists and reads back as
        // the start-up text, "" included, rather than the "absent" fallback.
        child<QPushButton>(setup, QStringLiteral("cmdApply"))->click();
        QVERIFY(settings.contains(Settings::files, key));
        QCOMPARE(settings.file(key, QStringLiteral("absent")), startup);

        dialogs.chooseFile(QStringLiteral("/opt/cable/x.exe"));
        // The Browse buttons are named cmdBrowse1 to cmdBrowse7, one higher than the row index.
        child<QPushButton>(setup, QStringLiteral("cmdBrowse%1").arg(row + 1))->click();
        QCOMPARE(edit->text(), QStringLiteral("/opt/cable/x.exe"));
        QCOMPARE(settings.file(key, QString()), startup); // nothing stored until Apply
        QCOMPARE(dialogs.shown().first().file.title, QStringLiteral("Browse application files"));
        // Programs here have no ".exe": every file is listed.
        QCOMPARE(dialogs.shown().first().file.filter, QStringLiteral("All Files (*.*)|*.*"));
        QCOMPARE(dialogs.shown().first().file.filterIndex, 1);
        // The Setup browse dialog starts with no preset file name, unlike the Solution Control
        // one.
        QVERIFY(!dialogs.shown().first().file.fileName.has_value());
        dialogs.cancelFile();
        // A cancelled browse leaves the text the earlier browse put in the box.
        setup.browse(row);
        QCOMPARE(edit->text(), QStringLiteral("/opt/cable/x.exe"));
    }

    // A screen reader names each box by its caption, not by the group they stand in.
    void setupBoxesReadByTheirCaptions()
    {
        // The accessible name of each box comes from its caption, so the list is compared in box
        // order.
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        ScriptedDialogs dialogs;
        SetupDialog setup(settings, dialogs);
        QStringList names;
        for (const char* box :
             {"txtEngine", "txtAnimate", "txtQuillon", "txtTessary", "txtCpp", "txtLib", "txtTemp"})
            names << QAccessible::queryAccessibleInterface(child<QLineEdit>(setup, QLatin1String(box)))
                         ->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{QStringLiteral("Cable Engine"), QStringLiteral("Animate Post-Processor"),
                                     QStringLiteral("Quillon Converter"), QStringLiteral("Tessary Converter"),
                                     QStringLiteral("C Pre-processor"),
                                     QStringLiteral("Directory for Database Files"),
                                     QStringLiteral("Directory for Temporary Files")}));
    }

    void setupApplyWithoutChecksAndHiding()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        // An engine path is stored before the dialog is built, so fill() must show it rather than
        // the default.
        settings.write(Settings::files, Settings::engine, QStringLiteral("/stored/engine"));
        ScriptedDialogs dialogs;
        SetupDialog setup(settings, dialogs);
        setup.fill();
        QCOMPARE(setup.box(0).text(), QStringLiteral("/stored/engine"));
        // An empty temporary folder is the system's; the box shows which without storing it.
        QCOMPARE(setup.box(6).text(), QString());
        // The placeholder shows the system temporary folder with native separators while the text
        // stays empty, so Apply stores "" for it.
        QCOMPARE(setup.box(6).placeholderText(), QDir::toNativeSeparators(QDir::tempPath()));
        setup.show();
        QVERIFY(QTest::qWaitForWindowActive(&setup));
        // Edits made while the dialog is shown are expected to survive hiding and to stay unstored
        // until Apply.
        setup.box(6).setText(QStringLiteral("/no/such/dir"));
        setup.box(0).clear();
        QVERIFY(!setup.close()); // the close box hides
        QVERIFY(!setup.isVisible());
        QCOMPARE(setup.box(6).text(), QStringLiteral("/no/such/dir"));
        QCOMPARE(settings.file(Settings::tmpDir, QStringLiteral("absent")), QStringLiteral("absent"));
        // Apply takes a folder that does not exist without showing any dialog.
        setup.apply();
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(settings.file(Settings::tmpDir, QString()), QStringLiteral("/no/such/dir"));
        // A cleared box is stored as an empty string, not removed: the key stays present and reads
        // back as "" rather than the "x" fallback.
        QVERIFY(settings.contains(Settings::files, Settings::engine));
        QCOMPARE(settings.file(Settings::engine, QStringLiteral("x")), QString());
    }

    // Beside each program field: whether the program is found and where, as the user types or browses.
    void setupShowsWhetherAProgramIsFound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // "%1" is the test's folder
        // The expected text for "sh" is built with QStandardPaths::findExecutable, so the row
        // holds wherever PATH puts it.
        QTest::newRow("a bare name on PATH")
            << "sh" << QStringLiteral("found: ") + QStandardPaths::findExecutable(QStringLiteral("sh"));
        // A bare name is not looked for in the working folder, even with the current folder set to
        // where "local" was written.
        QTest::newRow("a bare name only in the working folder") << "local"
                                                                << "not found";
        QTest::newRow("a full path") << "%1/local"
                                     << "found: %1/local";
        QTest::newRow("a bare name found nowhere") << "kelvane-no-such-program"
                                                   << "not found";
        QTest::newRow("a missing file") << "%1/missing"
                                        << "not found";
        // "%1" alone is the test's folder, which exists but is not a program.
        QTest::newRow("a folder") << "%1"
                                  << "not found";
        QTest::newRow("empty") << ""
                               << "not found";
    }
    void setupShowsWhetherAProgramIsFound()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        // Writes the file "local" and makes the test's folder the current one, so the bare-name
        // row has a file in the working folder to not find.
        writeBytes(dir.filePath(QStringLiteral("local")), "#!/bin/sh\n");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        ScriptedDialogs dialogs;
        SetupDialog setup(settings, dialogs);
        setup.fill();
        // Replaces each "%1" with the test's folder path on a copy of the text; for example
        // "%1/local" becomes that folder plus "/local".
        const auto inFolder = [&dir](QString text) { return text.replace(QStringLiteral("%1"), dir.path()); };
        // Rows 0 to 4 are the program boxes; each one is cleared and typed into, so the found text
        // follows typing.
        for (int row = 0; row < 5; ++row) {
            setup.box(row).clear();
            QTest::keyClicks(&setup.box(row), inFolder(typed));
            QCOMPARE(setup.foundText(row), inFolder(shown));
        }
        QCOMPARE(setup.foundText(5), QString()); // the directories have none
        dialogs.chooseFile(dir.filePath(QStringLiteral("local")));
        // A file picked with Browse updates the found text just as typing does.
        setup.browse(0);
        QCOMPARE(setup.foundText(0), QStringLiteral("found: ") + dir.filePath(QStringLiteral("local")));
        // Apply stores what was typed, found or not.
        setup.apply();
        // Row 1 is Animate; Apply stores the typed text whether or not it was found, "" included.
        QCOMPARE(settings.file(Settings::animate, QStringLiteral("absent")), inFolder(typed));
        // The working folder is put back so later tests run from the folder they started in.
        QDir::setCurrent(previous);
    }

    // A long path found for a program is shortened beside its box, whole in the tool tip: the dialog
    // never grows past the screen.
    void setupKeepsItsWidthForALongPath()
    {
        QTemporaryDir dir;
        QString folder = dir.path();
        // Thirty copies of a 26-character segment add 780 characters to the path, far wider than
        // the dialog.
        for (int i = 0; i < 30; ++i)
            folder += QStringLiteral("/a-rather-long-folder-name");
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/engine");
        writeBytes(program, "#!/bin/sh\n");
        // The file is made executable for its owner so it counts as a found program.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        ScriptedDialogs dialogs;
        SetupDialog setup(settings, dialogs);
        setup.fill();
        setup.show();
        // The width before a long path is shown is the limit the dialog must keep.
        const int width = setup.width();

        setup.box(0).setText(program);
        // adjustSize lets the dialog grow to fit its contents, so the later width check shows that
        // the found label does not push it wider.
        setup.adjustSize();
        QCOMPARE(setup.foundText(0), QStringLiteral("found: ") + program);
        auto* found = setup.findChild<QLabel*>(QStringLiteral("lblEngineFound"));
        QVERIFY(found);
        QCOMPARE(found->toolTip(), QStringLiteral("found: ") + program);
        // The full path would take more than twice the dialog's width, so keeping the width really
        // requires shortening.
        QVERIFY(found->fontMetrics().horizontalAdvance(program) > 2 * width);
        QVERIFY2(setup.width() <= width, qPrintable(QStringLiteral("%1 > %2").arg(setup.width()).arg(width)));
        // U+2026 is the ellipsis that marks the shortened text in the label.
        QVERIFY(found->text().contains(QChar(0x2026))); // shortened where it is shown
    }

    // Before anything is stored, the defaults shown are looked for as the commands look for them: the
    // viewer's only in Kelvane's own folder, the preprocessor's on PATH too. Once applied, a name is the
    // user's and found on PATH as well.
    void setupLooksForAbsentDefaultsAsTheCommandsDo()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        // Both programs are written into a folder that will be the only entry on PATH, and are
        // made executable for their owner.
        for (const char* name : {"animate", "cpp"}) {
            const QString file = bin + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(writeBytes(file, "#!/bin/sh\n"));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        // The guard puts the old PATH back when the test ends, whether it passes or fails.
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
        qputenv("PATH", QFile::encodeName(bin));
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        ScriptedDialogs dialogs;
        SetupDialog setup(settings, dialogs);
        setup.fill();
        QCOMPARE(setup.box(1).text(), QStringLiteral("animate"));
        // The default name animate is not found, even though PATH holds an executable of that
        // name.
        QCOMPARE(setup.foundText(1), QStringLiteral("not found"));
        QCOMPARE(setup.foundText(4), QStringLiteral("found: ") + bin + QStringLiteral("/cpp"));
        // After Apply the same text counts as stored, so it is looked for on PATH and found in
        // bin.
        setup.apply();
        QCOMPARE(setup.foundText(1), QStringLiteral("found: ") + bin + QStringLiteral("/animate"));
    }
};

// QTEST_MAIN builds the application object and runs every test slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSolveDialogs)
#include "tst_solvedialogs.moc"
