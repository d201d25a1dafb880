// The Tabulate Results dialog and the tabulator run, and the Matlab conversion: what the user sees and
// what the fake programs receive.
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/TextEditor.h"
#include "post/PostProcessors.h"
#include "post/ResultsControlsDialog.h"
#include "post/TableWindow.h"
#include "post/TabulateDialog.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"
#include "support/StubProblem.h"
#include "support/TestEditor.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::ScriptedDialogs;
using kelvane::test::ShownDialog;
using kelvane::test::waitUntilOver;

// Drives PostProcessors against fake tessary and quillon programs. The settings point both program
// paths at the fakes and the temporary folder at m_dir/tmp, and the fakes record the arguments and
// runs they receive.
class TabulationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dialogStartsAsDescribed();
    void frameSwitch();
    void addInsertsBeforeTheSelectionAndRefusesDuplicates();
    void removeAndDoubleClick();
    void tabulateShowsTheTable();
    void tabulateOptionsReachTheTabulator();
    void tabulateRefusals_data();
    void tabulateRefusals();
    void outputThatIsNoFileIsRemoved_data();
    void outputThatIsNoFileIsRemoved();
    void tableFontReachesAHiddenWindow();
    void matlabProposesAndStarts();
    void matlabCancelAndMissingConverter();

private:
    // Tabulate, to the end of the command (the tabulator runs in the background).
    void tabulateToEnd()
    {
        // Starts the tabulator and blocks until its run is over, since it runs in the background.
        m_post->runTabulator();
        QVERIFY(waitUntilOver(m_post->tabulation()));
    }
    // The tabulate dialog is reached through PostProcessors on every call, not kept in a member.
    TabulateDialog& dialog() { return m_post->tabulate(); }
    // Finds a list by object name, either "lstChoices" or "lstSelections". findChild returns null
    // if no child has the name.
    QListWidget* list(const char* name) { return dialog().findChild<QListWidget*>(QLatin1String(name)); }
    // setCurrentRow makes the row current and selected, which is the state addSelected and the
    // Remove button act on.
    void select(const char* listName, int row) { list(listName)->setCurrentRow(row); }
    void click(QWidget& window, const char* name)
    {
        window.findChild<QAbstractButton*>(QLatin1String(name))->click();
    }
    // Writes a small placeholder result file into the test folder and returns its path. The path
    // is returned even if the file could not be opened.
    QString makeResult(const QString& name);
    // Lists only regular files. outputThatIsNoFileIsRemoved lists every kind of entry, so a
    // leftover FIFO or folder would show there.
    QStringList leftInTemp() const { return QDir(m_temp).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The folder named by the tmpDir setting. Tabulator output names are made in it: kvtf101.tm0
    // for the first run of a test, then kvtf102.tm0.
    QString m_temp;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<FakePrograms> m_fakes;
    // Holds the result file name and the temporary result file that the tabulator and converter
    // take their input from.
    SharedState m_state;
    test::StubProblem m_problem;
    ScriptedDialogs m_dialogs;
    // Recreated in init, so the first output name in every test is kvtf101.tm0.
    std::unique_ptr<TempNames> m_names;
    // Reset first in cleanup, before the environment is restored and the dialog problems are
    // checked.
    std::unique_ptr<PostProcessors> m_post;
};

void TabulationTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_temp = m_dir->filePath(QStringLiteral("tmp"));
    // The temporary folder must exist before any run writes output into it.
    QDir().mkpath(m_temp);
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_settings->write(Settings::files, Settings::tessary, FakePrograms::path(QStringLiteral("tessary")));
    m_settings->write(Settings::files, Settings::quillon, FakePrograms::path(QStringLiteral("quillon")));
    m_settings->write(Settings::files, Settings::tmpDir, m_temp);
    m_fakes = std::make_unique<FakePrograms>(m_dir->path());
    m_names = std::make_unique<TempNames>();
    m_dialogs.clear();
    // QtTest runs every test function on the same object, so the state and problem members would
    // otherwise keep the last test's values.
    m_state.setTempResultFile(QString());
    m_state.setResultFileName(QString());
    m_problem.file.clear();
    // Unset here and in cleanup, so a test that set it and then failed part-way cannot make the
    // next tabulation write nothing.
    qunsetenv("FAKE_TESSARY_NO_OUTPUT");
    m_post = std::make_unique<PostProcessors>(m_state, m_problem, *m_settings, m_dialogs, *m_names,
                                              test::editorFactory(), nullptr);
}

void TabulationTest::cleanup()
{
    m_post.reset();
    qunsetenv("FAKE_TESSARY_NO_OUTPUT");
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

QString TabulationTest::makeResult(const QString& name)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("result\r\n");
    return path;
}

void TabulationTest::dialogStartsAsDescribed()
{
    QCOMPARE(dialog().objectName(), QStringLiteral("frmTabulate"));
    QCOMPARE(dialog().windowTitle(), QStringLiteral("Tabulate Results"));
    // The defaults: static mode, local frame, totals off, Dismiss as the default button, 18
    // choices and no selections.
    QVERIFY(dialog().findChild<QRadioButton*>(QStringLiteral("optStatic"))->isChecked());
    QVERIFY(dialog().findChild<QRadioButton*>(QStringLiteral("optLocal"))->isChecked());
    QVERIFY(!dialog().findChild<QCheckBox*>(QStringLiteral("chkTotals"))->isChecked());
    QVERIFY(dialog().findChild<QPushButton*>(QStringLiteral("cmdDismiss"))->isDefault());
    QCOMPARE(list("lstChoices")->count(), 18);
    QCOMPARE(list("lstSelections")->count(), 0);
}

void TabulationTest::frameSwitch()
{
    select("lstChoices", 4);
    dialog().addSelected();
    QCOMPARE(dialog().selections(), QStringList{QStringLiteral("T")});

    // Clicking the frame already in force keeps the selections. Switching frames clears them and
    // relabels the 18 choices.
    dialog().findChild<QRadioButton*>(QStringLiteral("optLocal"))->click(); // the frame in force
    QCOMPARE(dialog().selections(), QStringList{QStringLiteral("T")});

    dialog().findChild<QRadioButton*>(QStringLiteral("optGlobal"))->click();
    QVERIFY(dialog().selections().isEmpty());
    QVERIFY(!dialog().localFrame());
    QCOMPARE(list("lstChoices")->count(), 18);
    QCOMPARE(list("lstChoices")->item(4)->text(), QStringLiteral("Fz - vertical force"));
    QCOMPARE(list("lstChoices")->item(3)->text(), QStringLiteral("y - horizontal coordinate (3D)"));
    QCOMPARE(list("lstChoices")->item(13)->text(), QStringLiteral("phi - Euler angle (2D)"));

    // Going from global back to local also clears what was added in the global frame.
    select("lstChoices", 12);
    dialog().addSelected();
    dialog().findChild<QRadioButton*>(QStringLiteral("optLocal"))->click();
    QVERIFY(dialog().selections().isEmpty());
    // The selection list holds the short name before " - ": this item, added as row 12, appears as
    // "Mb" in the next test.
    QCOMPARE(list("lstChoices")->item(12)->text(), QStringLiteral("Mb - binormal moment"));
}

void TabulationTest::addInsertsBeforeTheSelectionAndRefusesDuplicates()
{
    dialog().addSelected(); // no choice selected: nothing
    QVERIFY(dialog().selections().isEmpty());
    // Rows 4, 5 and 4 give T, Sn and then T again. The second T is refused, so only two entries
    // remain.
    for (int row : {4, 5, 4}) {
        select("lstChoices", row);
        click(dialog(), "cmdAdd");
    }
    QCOMPARE(dialog().selections(), (QStringList{QStringLiteral("T"), QStringLiteral("Sn")}));
    // With Sn selected, the next addition goes in before it, and the selection is cleared
    // afterwards.
    select("lstSelections", 1);
    select("lstChoices", 12);
    click(dialog(), "cmdAdd");
    QCOMPARE(dialog().selections(),
             (QStringList{QStringLiteral("T"), QStringLiteral("Mb"), QStringLiteral("Sn")}));
    QVERIFY(list("lstSelections")->selectedItems().isEmpty());
    select("lstChoices", 0);
    click(dialog(), "cmdAdd"); // no selection any more: appended
    QCOMPARE(dialog().selections(), (QStringList{QStringLiteral("T"), QStringLiteral("Mb"),
                                                 QStringLiteral("Sn"), QStringLiteral("s")}));
}

void TabulationTest::removeAndDoubleClick()
{
    // Rows 0 and 1 add s and z.
    for (int row : {0, 1}) {
        select("lstChoices", row);
        dialog().addSelected();
    }
    click(dialog(), "cmdRemove"); // nothing selected
    QCOMPARE(dialog().selections(), (QStringList{QStringLiteral("s"), QStringLiteral("z")}));
    select("lstSelections", 0);
    click(dialog(), "cmdRemove");
    QCOMPARE(dialog().selections(), QStringList{QStringLiteral("z")});
    // After s is removed, z is not selected in its place, so a second Remove does nothing.
    click(dialog(), "cmdRemove"); // the next entry was not selected in its place
    QCOMPARE(dialog().selections(), QStringList{QStringLiteral("z")});
    QVERIFY(list("lstSelections")->selectedItems().isEmpty());

    m_post->showTabulate();
    QVERIFY(dialog().isVisible());
    QListWidget* choices = list("lstChoices");
    // Double-clicking a choice hides the dialog and adds nothing: the selections stay as they
    // were.
    Q_EMIT choices->itemDoubleClicked(choices->item(2));
    QVERIFY(!dialog().isVisible());
    QCOMPARE(dialog().selections(), QStringList{QStringLiteral("z")});
}

void TabulationTest::tabulateShowsTheTable()
{
    const QString result = makeResult(QStringLiteral("run.crs"));
    m_state.setResultFileName(result);
    for (int row : {4, 5}) {
        select("lstChoices", row);
        dialog().addSelected();
    }
    TableWindow& table = m_post->table();
    QVERIFY(!table.isVisible());
    click(dialog(), "cmdTabulate");
    QVERIFY(waitUntilOver(m_post->tabulation()));

    const QString output = m_temp + QStringLiteral("/kvtf101.tm0");
    // Arguments in order: -in and the result, the mode flag with the output path, then -variables
    // with the names in selection order.
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("tessary")),
             (QStringList{QStringLiteral("-in"), result, QStringLiteral("-static"), output,
                          QStringLiteral("-variables"), QStringLiteral("T"), QStringLiteral("Sn")}));
    QVERIFY(table.isVisible());
    QCOMPARE(table.windowTitle(), QStringLiteral("Tabular Results"));
    // The table holds the fake's output with \n line ends, and the window is shown and titled.
    QCOMPARE(table.text(),
             QStringLiteral("node  T  Sn\n1  0.500000  1.000000\n2  1.000000  2.000000\n"
                            "3  1.500000  3.000000\n4  2.000000  4.000000\n5  2.500000  5.000000\n"));
    // The output file is removed after it is loaded, and no dialog is shown on success.
    QVERIFY2(leftInTemp().isEmpty(), qPrintable(leftInTemp().join(QLatin1Char(' '))));
    QVERIFY(m_dialogs.shown().isEmpty());

    // A second run replaces the text; the output file name moves on.
    table.table().setText(QStringLiteral("edited"));
    tabulateToEnd();
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("tessary")).at(3),
             m_temp + QStringLiteral("/kvtf102.tm0"));
    QVERIFY(table.text().startsWith(QStringLiteral("node  T  Sn\n")));
}

void TabulationTest::tabulateOptionsReachTheTabulator()
{
    // Both a temporary result and a result file name are set. The temporary one is passed after
    // -in.
    m_state.setTempResultFile(makeResult(QStringLiteral("kvtf900.tm0")));
    m_state.setResultFileName(QStringLiteral("/elsewhere/old.crs"));
    dialog().findChild<QRadioButton*>(QStringLiteral("optGlobal"))->click();
    dialog().findChild<QRadioButton*>(QStringLiteral("optSnapshot"))->click();
    dialog().findChild<QCheckBox*>(QStringLiteral("chkTotals"))->setChecked(true);
    m_post->controls().findChild<QCheckBox*>(QStringLiteral("chkPounds"))->setChecked(true);
    m_post->controls().findChild<QCheckBox*>(QStringLiteral("chkFeet"))->setChecked(true);
    // The results-controls chkGlobal does not decide the frame. -global still comes from the
    // dialog's optGlobal.
    m_post->controls()
        .findChild<QCheckBox*>(QStringLiteral("chkGlobal"))
        ->setChecked(false); // not the tabulator's
    select("lstChoices", 6);
    dialog().addSelected();
    tabulateToEnd();
    // Snapshot gives -snap. The frame, totals and unit flags follow the variables, in the order
    // -global, -totals, -lbs, -ft.
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("tessary")),
             (QStringList{QStringLiteral("-in"), m_state.tempResultFile(), QStringLiteral("-snap"),
                          m_temp + QStringLiteral("/kvtf101.tm0"), QStringLiteral("-variables"),
                          QStringLiteral("Fy"), QStringLiteral("-global"), QStringLiteral("-totals"),
                          QStringLiteral("-lbs"), QStringLiteral("-ft")}));
}

void TabulationTest::tabulateRefusals_data()
{
    // Per row: whether a result and a selection exist; a tessary path to set (empty keeps the
    // fake, "settings.ini" becomes a file that is not a program); whether the fake writes no
    // output; and the one message expected.
    QTest::addColumn<bool>("haveResult");
    QTest::addColumn<bool>("haveSelection");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writesNothing");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // The missing result is reported even with a variable selected, so the result is checked
    // first.
    QTest::newRow("no current result") << false << true << "" << false << "Kelvane"
                                       << "no current result";
    // The tessary path is bad here, yet only the missing variables are reported, so variables are
    // checked before the program is looked for.
    QTest::newRow("no variables, checked after the result")
        << true << false << "/no/such/tessary" << false << "Kelvane"
        << "must select variables to tabulate";
    QTest::newRow("tabulator missing") << true << true << "/no/such/tessary" << false << "Error"
                                       << "could not find tessary post-processor";
    QTest::newRow("tabulator writes nothing") << true << true << "" << true << "Error"
                                              << "error running tessary";
    // The system's own number and reason, not the process object's.
    QTest::newRow("tabulator not startable") << true << true << "settings.ini" << false << "Error"
                                             << "error starting tessary\nreport code: 13\nPermission denied";
}

// Output that is no regular file is refused and removed, as nothing else would remove it.
void TabulationTest::outputThatIsNoFileIsRemoved_data()
{
    // The kind is passed to the fake through FAKE_TESSARY_OUTPUT_KIND, which makes its output a
    // FIFO or a folder instead of a file.
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("FIFO") << QByteArray("fifo");
    QTest::newRow("folder") << QByteArray("folder");
}

void TabulationTest::outputThatIsNoFileIsRemoved()
{
    QFETCH(QByteArray, kind);
    m_state.setResultFileName(makeResult(QStringLiteral("run.crs")));
    select("lstChoices", 0);
    dialog().addSelected();
    qputenv("FAKE_TESSARY_OUTPUT_KIND", kind);
    m_dialogs.expectError(QStringLiteral("error running tessary"));
    tabulateToEnd();
    qunsetenv("FAKE_TESSARY_OUTPUT_KIND");
    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("error running tessary")});
    QVERIFY(!m_post->table().isVisible());
    // Lists system and hidden entries as well, so a FIFO or folder left in the temporary folder
    // would fail the check.
    QCOMPARE(QDir(m_temp).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TabulationTest::tabulateRefusals()
{
    QFETCH(bool, haveResult);
    QFETCH(bool, haveSelection);
    QFETCH(QString, program);
    QFETCH(bool, writesNothing);
    QFETCH(QString, title);
    QFETCH(QString, text);

    if (haveResult)
        m_state.setResultFileName(makeResult(QStringLiteral("run.crs")));
    if (haveSelection) {
        select("lstChoices", 0);
        dialog().addSelected();
    }
    if (program == QLatin1String("settings.ini")) { // a file that is no program
        // The settings file is synced before it is named as the program, so the start fails with
        // permission denied rather than not found.
        m_settings->sync();
        program = m_dir->filePath(program);
    }
    if (!program.isEmpty())
        m_settings->write(Settings::files, Settings::tessary, program);
    if (writesNothing)
        qputenv("FAKE_TESSARY_NO_OUTPUT", "1");
    // The table is preset to "before", so a refused run that loaded, cleared or showed the table
    // would be caught below.
    m_post->table().setTable(QByteArray("before"));
    if (text.endsWith(QLatin1String(": ")))
        m_dialogs.expectMessageStart(title, text);
    else
        m_dialogs.expectMessage(title, text);

    tabulateToEnd();
    // Each refusal shows exactly one message dialog, with the row's title.
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().message.title, title);
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages().first() == text ||
                 (text.endsWith(QLatin1String(": ")) && m_dialogs.messages().first().startsWith(text)),
             qPrintable(m_dialogs.messages().first()));
    QVERIFY(!m_post->table().isVisible());
    QCOMPARE(m_post->table().text(), QStringLiteral("before"));
    // No output file is left behind after a refusal.
    QVERIFY(leftInTemp().isEmpty());
}

// A font chosen before the table window exists is the one it is made with; a later one reaches it hidden.
void TabulationTest::tableFontReachesAHiddenWindow()
{
    QFont font(QStringLiteral("Monospace"), 14);
    font.setBold(true);
    m_post->applyTableFont(font);
    QCOMPARE(m_post->table().table().font(), font);
    QVERIFY(!m_post->table().isVisible());

    QFont later(QStringLiteral("Monospace"), 9);
    later.setItalic(true);
    m_post->applyTableFont(later);
    QCOMPARE(m_post->table().table().font(), later);
    QVERIFY(!m_post->table().isVisible());
}

void TabulationTest::matlabProposesAndStarts()
{
    // The result is x.crs and the problem file is p.cab. The proposed name is x.mat, taken from
    // the result's folder and base name.
    const QString result = makeResult(QStringLiteral("x.crs"));
    m_state.setResultFileName(result);
    m_problem.file = m_dir->filePath(QStringLiteral("p.cab"));
    // The space in the name must reach quillon as part of a single argument.
    const QString chosen = m_dir->filePath(QStringLiteral("out put.mat"));
    m_dialogs.chooseFile(chosen);
    m_post->controls().findChild<QCheckBox*>(QStringLiteral("chkTotals"))->setChecked(true);
    m_post->controls().findChild<QCheckBox*>(QStringLiteral("chkFeet"))->setChecked(true);
    click(m_post->controls(), "cmdQuillon");

    QCOMPARE(m_dialogs.shown().size(), 1);
    const ShownDialog& save = m_dialogs.shown().first();
    QCOMPARE(save.kind, ShownDialog::Kind::SaveFile);
    QCOMPARE(save.file.title, QStringLiteral("Matlab Conversion"));
    QCOMPARE(save.file.filter, QStringLiteral("All Files (*.*)|*.*|Matlab files (*.mat)|*.mat"));
    // Filter index 2 selects the Matlab pair, and no overwrite prompt is asked for, unlike the
    // table's Save As.
    QCOMPARE(save.file.filterIndex, 2);
    QVERIFY(!save.file.overwritePrompt);
    QCOMPARE(save.presetName, m_dir->filePath(QStringLiteral("x.mat")));
    // The converter starts in the background, so the test waits for its run count to reach one.
    QTRY_COMPARE(m_fakes->runCount(QStringLiteral("quillon")), 1);
    // The totals and feet flags from the results controls come before -in and -out.
    QCOMPARE(m_fakes->lastArguments(QStringLiteral("quillon")),
             (QStringList{QStringLiteral("-totals"), QStringLiteral("-ft"), QStringLiteral("-in"), result,
                          QStringLiteral("-out"), chosen}));

    // The next conversion proposes the name chosen last, whatever the result now is.
    m_state.setResultFileName(makeResult(QStringLiteral("y.crs")));
    m_dialogs.clear();
    m_dialogs.cancelFile();
    m_post->runQuillonConversion();
    QCOMPARE(m_dialogs.shown().first().presetName, chosen);
}

void TabulationTest::matlabCancelAndMissingConverter()
{
    // With no result, only the message is shown, with no file dialog.
    m_dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("no current result"));
    m_post->runQuillonConversion();
    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("no current result")}); // and no dialog
    m_dialogs.clear();

    // With an upper-case .CRS extension the proposal comes from the problem file instead: p.cab
    // gives p.mat, where x.crs gave x.mat.
    m_state.setResultFileName(makeResult(QStringLiteral("x.CRS")));
    m_problem.file = m_dir->filePath(QStringLiteral("p.cab"));
    m_settings->write(Settings::files, Settings::quillon, QStringLiteral("/no/such/quillon"));
    // The converter path is already missing, yet cancelling shows no error, because the converter
    // is looked for only after the dialog.
    m_dialogs.cancelFile();
    m_post->runQuillonConversion();
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().presetName, m_dir->filePath(QStringLiteral("p.mat")));

    // The converter is looked for after the dialog; the chosen name is kept all the same.
    m_dialogs.clear();
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("first.mat")))
        .expectError(QStringLiteral("could not find quillon converter"));
    // The chosen first.mat is kept even though the converter is missing. The next dialog proposes
    // it, and quillon never runs.
    m_post->runQuillonConversion();
    QCOMPARE(m_dialogs.shown().size(), 2);
    QCOMPARE(m_dialogs.shown().at(1).message.title, QStringLiteral("Error"));
    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("could not find quillon converter")});
    m_dialogs.clear();
    m_dialogs.cancelFile();
    m_post->runQuillonConversion();
    QCOMPARE(m_dialogs.shown().first().presetName, m_dir->filePath(QStringLiteral("first.mat")));
    QCOMPARE(m_fakes->runCount(QStringLiteral("quillon")), 0);

    // A converter that cannot be started: the run form of the report.
    m_settings->sync();
    // The synced settings file exists but is not a program, so the start fails and the report
    // starts "error with quillon\nreport code: ".
    m_settings->write(Settings::files, Settings::quillon, m_dir->filePath(QStringLiteral("settings.ini")));
    m_dialogs.clear();
    m_dialogs.chooseFile(m_dir->filePath(QStringLiteral("second.mat")))
        .expectErrorStart(QStringLiteral("error with quillon\nreport code: "));
    m_post->runQuillonConversion();
    QCOMPARE(m_dialogs.messages().size(), 1);
}

QTEST_MAIN(TabulationTest)
#include "tst_tabulation.moc"
