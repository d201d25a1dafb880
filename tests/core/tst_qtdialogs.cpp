// The real dialogs, offscreen: what each shows, and what each answer gives back.
#include "core/QtDialogs.h"
#include "core/WindowDialogs.h"
#include "support/LiveDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using kelvane::test::LiveDialogs;

namespace {

// Turns a comma list such as "yes,no,cancel" into Button values in the same order. Any other name
// is skipped, so an empty or misspelled list yields fewer buttons.
QList<Button> buttonsFrom(const QString& names)
{
    QList<Button> buttons;
    for (const QString& name : names.split(QLatin1Char(','))) {
        if (name == QLatin1String("ok"))
            buttons << Button::Ok;
        else if (name == QLatin1String("yes"))
            buttons << Button::Yes;
        else if (name == QLatin1String("no"))
            buttons << Button::No;
        else if (name == QLatin1String("cancel"))
            buttons << Button::Cancel;
    }
    return buttons;
}

// The visible, enabled controls of a print dialog's range choices, by object name.
QStringList rangeChoices(const QWidget& dialog)
{
    // Each name is looked up among the dialog's children. A missing, hidden or disabled control is
    // left out, so the result lists only range choices a user could act on, in the fixed order
    // below.
    QStringList shown;
    for (const char* name : {"printAll", "printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
                             "printSelection", "printCurrentPage"}) {
        const auto* w = dialog.findChild<QWidget*>(QLatin1String(name));
        if (w && !w->isHidden() && w->isEnabled())
            shown << QLatin1String(name);
    }
    return shown;
}

// Only title, filter and filter index are set. The index counts from 1, so the default of 1 picks
// the first filter of the list.
FileDialogSpec fileSpec(const QString& title, const QString& filter, int index = 1)
{
    FileDialogSpec spec;
    spec.title = title;
    spec.filter = filter;
    spec.filterIndex = index;
    return spec;
}

// Walks every button box in the dialog and returns the first button with the given role, or null
// when none has it.
QAbstractButton* buttonWithRole(const QWidget& dialog, QDialogButtonBox::ButtonRole role)
{
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role)
                return button;
        }
    }
    return nullptr;
}

} // namespace

// Drives the real QtDialogs and WindowDialogs offscreen through LiveDialogs. Each queued then()
// step is handed the next dialog shown, while the dialog call under test blocks. The
// ScriptedDialogs tests check the scripted twin instead.
class TestQtDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and data row. No dialog may have appeared without a step for
    // it, and every queued step must have been used.
    void cleanup()
    {
        QVERIFY2(m_live->unexpected().isEmpty(), qPrintable(m_live->unexpected().join(QLatin1Char('\n'))));
        QCOMPARE(m_live->unused(), 0);
    }
    // A fresh LiveDialogs before each test function and data row means steps left over from one
    // test cannot answer another test's dialogs.
    void init() { m_live = std::make_unique<LiveDialogs>(); }

    // MessageIcon::Exclamation is shown as QMessageBox::Warning. Escape answers Cancel where the
    // row has Cancel. Without it, Escape gives Ok for a lone Ok and No for yes,no.
    void messageBox_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("shownIcon");
        QTest::addColumn<int>("escapeAnswer");

        QTest::newRow("report") << int(MessageIcon::Information) << QStringLiteral("ok") << int(Button::Ok)
                                << int(QMessageBox::Information) << int(Button::Ok);
        QTest::newRow("error") << int(MessageIcon::Exclamation) << QStringLiteral("ok") << int(Button::Ok)
                               << int(QMessageBox::Warning) << int(Button::Ok);
        QTest::newRow("question with cancel")
            << int(MessageIcon::Exclamation) << QStringLiteral("yes,no,cancel") << int(Button::Yes)
            << int(QMessageBox::Warning) << int(Button::Cancel);
        QTest::newRow("yes or no, no the default")
            << int(MessageIcon::Question) << QStringLiteral("yes,no") << int(Button::No)
            << int(QMessageBox::Question) << int(Button::No);
        QTest::newRow("ok or cancel") << int(MessageIcon::Critical) << QStringLiteral("ok,cancel")
                                      << int(Button::Ok) << int(QMessageBox::Critical) << int(Button::Cancel);
        QTest::newRow("no icon") << int(MessageIcon::None) << QStringLiteral("ok") << int(Button::Ok)
                                 << int(QMessageBox::NoIcon) << int(Button::Ok);
    }
    // Title, icon, text, buttons and default as asked; Enter gives the default, Escape Cancel where
    // there is one.
    void messageBox()
    {
        QFETCH(int, icon);
        QFETCH(QString, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, shownIcon);
        QFETCH(int, escapeAnswer);
        MessageSpec spec;
        spec.title = QStringLiteral("Kelvane");
        spec.icon = MessageIcon(icon);
        spec.text = QStringLiteral("changes not saved, save now?");
        spec.buttons = buttonsFrom(buttons);
        spec.defaultButton = Button(defaultButton);

        QtDialogs dialogs;
        QStringList seen;
        // Both rounds run this check: title and text go into seen, the icon must match, exactly
        // the asked standard buttons must be present, and the default button must hold the focus
        // so that Return presses it.
        const auto check = [&](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            QVERIFY(box);
            seen << box->windowTitle() << box->text();
            QCOMPARE(int(box->icon()), shownIcon);
            QCOMPARE(box->buttons().size(), spec.buttons.size());
            // The standard buttons are ORed into a set, so the comparison does not depend on the
            // order the buttons are laid out.
            QMessageBox::StandardButtons standard;
            for (QAbstractButton* b : box->buttons())
                standard |= box->standardButton(b);
            QMessageBox::StandardButtons expected;
            // Each Button maps to its QMessageBox counterpart, with anything not Ok, Yes or No
            // taken as Cancel. That covers everything buttonsFrom can produce.
            for (Button b : spec.buttons)
                expected |= QMessageBox::StandardButton(b == Button::Ok    ? QMessageBox::Ok
                                                        : b == Button::Yes ? QMessageBox::Yes
                                                        : b == Button::No  ? QMessageBox::No
                                                                           : QMessageBox::Cancel);
            QCOMPARE(standard, expected);
            QCOMPARE(box->focusWidget(), box->defaultButton());
        };
        // The Escape round comes first. The step runs while message() blocks, and message()
        // returns whatever Escape maps to.
        m_live->then([&](QWidget& w) {
            check(w);
            LiveDialogs::key(w, Qt::Key_Escape);
        });
        QCOMPARE(int(dialogs.message(spec)), escapeAnswer);
        m_live->then([&](QWidget& w) {
            check(w);
            LiveDialogs::key(w, Qt::Key_Return);
        });
        // Return presses the focused default, so message() must give back the row's default
        // button.
        QCOMPARE(int(dialogs.message(spec)), defaultButton);
        // Two boxes recorded as title, then text, confirm that both rounds really displayed a box.
        QCOMPARE(seen, (QStringList{spec.title, spec.text, spec.title, spec.text}));
    }

    // A box or file dialog belongs to the window whose command raised it, whichever window is active, so
    // that the focus goes back there when it closes (a window manager's part; there is none offscreen).
    // A hidden window hands its boxes to the nearest shown window above it; no window, to the main one.
    void ownedByTheWindowOfTheCommand()
    {
        QWidget main;
        main.setWindowTitle(QStringLiteral("main"));
        QWidget controls(&main, Qt::Window);
        controls.setWindowTitle(QStringLiteral("Results Controls"));
        QWidget find(&main, Qt::Window);
        find.setWindowTitle(QStringLiteral("Find"));
        // The shared component has main as its fallback parent. Each WindowDialogs pairs the
        // component with the window whose commands it serves.
        QtDialogs shared(&main);
        WindowDialogs ofControls(shared, &controls);
        WindowDialogs ofFind(shared, &find);
        main.show();
        // find is never shown, which is why its box later goes over main.
        controls.show();
        // Another window is active, as none is just after a box has closed: it must not matter.
        QWidget stranger;
        stranger.show();
        stranger.activateWindow();
        // Waiting until stranger is really active ensures the owner cannot simply be taken from
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(&stranger));

        QWidget* parentSeen = nullptr;
        // Records the dialog's parent, then rejects it. The QDialog cast covers the message box,
        // the file dialog and the input dialog alike.
        const auto note = [&](QWidget& w) {
            parentSeen = w.parentWidget();
            static_cast<QDialog&>(w).reject();
        };
        const MessageSpec box{QStringLiteral("Kelvane"), MessageIcon::Information, QStringLiteral("x")};
        m_live->then(note);
        ofControls.message(box);
        QCOMPARE(parentSeen, &controls);

        m_live->then(note);
        // A rejected Save As gives back no name.
        QVERIFY(
            !ofControls.saveFile(fileSpec(QStringLiteral("Save As"), QStringLiteral("All Files (*.*)|*.*"))));
        QCOMPARE(parentSeen, &controls);

        m_live->then(note);
        QVERIFY(!ofControls.inputText(QStringLiteral("Display Variable"), QStringLiteral("name"), QString()));
        QCOMPARE(parentSeen, &controls);

        // Find Next from the menu with the Find dialog hidden: over the main window.
        m_live->then(note);
        ofFind.message(box);
        QCOMPARE(parentSeen, &main);

        m_live->then(note);
        // The shared component used directly has no window of its own, so its box goes over main.
        shared.message(box);
        QCOMPARE(parentSeen, &main);

        // The window is gone: its boxes go over the main window.
        auto* gone = new QWidget(&main, Qt::Window);
        // gone is shown and then deleted while ofGone still refers to it, so its box must fall
        // back to main.
        WindowDialogs ofGone(shared, gone);
        gone->show();
        delete gone;
        m_live->then(note);
        ofGone.message(box);
        QCOMPARE(parentSeen, &main);

        // From a modal dialog (as Tabulate Results is), the box belongs to that dialog.
        QDialog modal(&main);
        modal.setWindowTitle(QStringLiteral("Tabulate Results"));
        WindowDialogs ofModal(shared, &modal);
        parentSeen = nullptr;
        // The first step runs once modal.exec() shows the dialog. From inside it, ofModal.message
        // raises a box that the next step, note, records and rejects. Only after that does the
        // dialog accept and exec() return.
        m_live
            ->then([&](QWidget& w) {
                ofModal.message(
                    MessageSpec{QStringLiteral("Kelvane"), MessageIcon::Exclamation, QStringLiteral("y")});
                static_cast<QDialog&>(w).accept();
            })
            .then(note);
        modal.exec();
        QCOMPARE(parentSeen, &modal);
    }

    // The windows share one dialog component: the name one window's file dialog chose is the preset
    // of the next, whichever window shows it, and so is the printer.
    void windowsShareTheRememberedNameAndPrinter()
    {
        // ScriptedDialogs records each file dialog it shows, with its window and preset name.
        // chooseFile and cancelFile queue answers for the two dialogs in that order.
        test::ScriptedDialogs shared;
        QWidget table;
        WindowDialogs ofTable(shared, &table);
        WindowDialogs ofMain(shared, nullptr);
        shared.chooseFile(QStringLiteral("/tmp/t.txt")).cancelFile();
        QCOMPARE(ofTable.saveFile(fileSpec(QStringLiteral("Save As"), QStringLiteral("All Files (*.*)|*.*"))),
                 std::optional<QString>(QStringLiteral("/tmp/t.txt")));
        QVERIFY(!ofMain.openFile(fileSpec(QStringLiteral("Open"), QStringLiteral("All Files (*.*)|*.*"))));
        // The second dialog, raised from the main side, was preset with the name that the table's
        // Save As took.
        QCOMPARE(shared.shown().at(1).presetName, QStringLiteral("/tmp/t.txt"));
        // The record keeps the owner of each dialog: the table first, then no window.
        QCOMPARE(shared.shown().at(0).window.data(), &table);
        QCOMPARE(shared.shown().at(1).window.data(), nullptr);
        // Both wrappers hand out the shared component's own printer object.
        QCOMPARE(&ofTable.printer(), &shared.printer());
    }

    // Save As asks before replacing a file: No keeps the dialog open, Yes takes the name.
    void saveAsAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("old.cab"));
        // Writing one byte creates the file, so choosing its name triggers the replace question.
        test::writeBytes(existing, "x");
        QtDialogs dialogs;
        FileDialogSpec spec =
            fileSpec(QStringLiteral("Save As"), QStringLiteral("Cable Files (*.cab)|*.cab"));
        spec.fileName = existing;
        spec.overwritePrompt = true;

        QString question;
        // Three steps in order: accept Save As on the existing name, answer No to the question,
        // then answer Yes to the question asked when the file dialog is accepted again.
        m_live
            ->then([](QWidget& w) {
                QCOMPARE(w.windowTitle(), QStringLiteral("Save As"));
                QCOMPARE(static_cast<QFileDialog&>(w).acceptMode(), QFileDialog::AcceptSave);
                static_cast<QDialog&>(w).accept();
            })
            .then([&](QWidget& w) {
                question = static_cast<QMessageBox&>(w).text();
                static_cast<QMessageBox&>(w).button(QMessageBox::No)->click();
                // The file dialog stays; accept it again and replace.
                QWidget* fileDialog = w.parentWidget();
                // The accept is posted as a queued call, so it runs after this step returns and
                // the question box has closed.
                QMetaObject::invokeMethod(
                    fileDialog, [fileDialog] { static_cast<QDialog*>(fileDialog)->accept(); },
                    Qt::QueuedConnection);
            })
            .then([](QWidget& w) { static_cast<QMessageBox&>(w).button(QMessageBox::Yes)->click(); });
        // The name comes back only after Yes; the No before it did not end saveFile.
        QCOMPARE(dialogs.saveFile(spec), std::optional<QString>(existing));
        // The question must name the file and ask to replace it.
        QVERIFY2(question.contains(QLatin1String("old.cab")) && question.contains(QLatin1String("replace")),
                 qPrintable(question));

        // Without the question (a save that replaces silently), no box.
        spec.overwritePrompt = false;
        // With the prompt off, only one step is queued. cleanup would fail if a question box
        // appeared anyway.
        m_live->then([](QWidget& w) { static_cast<QDialog&>(w).accept(); });
        QCOMPARE(dialogs.saveFile(spec), std::optional<QString>(existing));
    }

    // A dialog that settles the name: the filter chosen gives a bare name its ending, and the question
    // before replacing names that file, not the typed one; No goes back to the dialog.
    void saveSettlesTheNameBeforeAsking()
    {
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("fig.svg"));
        test::writeBytes(existing, "x");
        QtDialogs dialogs;
        FileDialogSpec spec = fileSpec(QStringLiteral("Save Image"),
                                       QStringLiteral("PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg"));
        // The preset name fig has no ending. With addFilterSuffix set, the chosen filter supplies
        // one.
        spec.fileName = dir.filePath(QStringLiteral("fig"));
        spec.overwritePrompt = true;
        spec.addFilterSuffix = true;

        QStringList questions;
        QString presetAfterNo;
        m_live
            ->then([](QWidget& w) {
                auto& dialog = static_cast<QFileDialog&>(w);
                // Choosing the second filter, SVG, turns fig into fig.svg, which already exists.
                dialog.selectNameFilter(dialog.nameFilters().at(1));
                static_cast<QDialog&>(dialog).accept();
            })
            .then([&](QWidget& w) {
                questions << static_cast<QMessageBox&>(w).text();
                static_cast<QMessageBox&>(w).button(QMessageBox::No)->click();
            })
            .then([&](QWidget& w) {
                auto& dialog = static_cast<QFileDialog&>(w);
                // After No, the dialog comes back preset with the settled fig.svg rather than the
                // typed fig.
                presetAfterNo = dialog.selectedFiles().value(0);
                static_cast<QDialog&>(dialog).accept();
            })
            .then([&](QWidget& w) {
                questions << static_cast<QMessageBox&>(w).text();
                static_cast<QMessageBox&>(w).button(QMessageBox::Yes)->click();
            });
        const auto chosen = dialogs.chooseSaveFile(spec);
        QVERIFY(chosen);
        QCOMPARE(chosen->name, existing);
        // filterIndex counts from 1, so SVG, the second filter in the list, is 2.
        QCOMPARE(chosen->filterIndex, 2);
        QCOMPARE(presetAfterNo, existing);
        QCOMPARE(questions,
                 QStringList(2, QStringLiteral("fig.svg already exists.\nDo you want to replace it?")));
    }

    // The open dialogs take a name that does not exist; the command that asked says what happens next.
    void openTakesAMissingName()
    {
        // missing.cab is never written, so the dialog is accepted on a name that does not exist.
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.cab"));
        QtDialogs dialogs;
        FileDialogSpec spec = fileSpec(QStringLiteral("Open"), QStringLiteral("Cable Files (*.cab)|*.cab"));
        spec.fileName = missing;
        m_live->then([](QWidget& w) {
            auto& dialog = static_cast<QFileDialog&>(w);
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            static_cast<QDialog&>(dialog).accept();
        });
        QCOMPARE(dialogs.openFile(spec), std::optional<QString>(missing));
    }

    // Several files at once: only existing ones, over the window that asked; a cancel gives none.
    // The folder dialog lists folders only, opens at the given one and gives the folder chosen.
    // Neither moves the remembered name or the folder the next file dialog opens at.
    void severalFilesAndAFolder()
    {
        QTemporaryDir dir;
        // Two one-byte files and a subfolder give the multi-file dialog and the folder dialog
        // something to pick.
        const QStringList files{dir.filePath(QStringLiteral("a.cab")), dir.filePath(QStringLiteral("b.cab"))};
        for (const QString& file : files)
            kelvane::test::writeBytes(file, "x");
        const QString sub = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub));
        QWidget main;
        QWidget batch(&main, Qt::Window);
        main.show();
        batch.show();
        // main is the fallback parent, but both dialogs must belong to batch, the window that
        // asked.
        QtDialogs shared(&main);
        WindowDialogs dialogs(shared, &batch);

        m_live
            ->then([&](QWidget& w) {
                auto& dialog = static_cast<QFileDialog&>(w);
                QCOMPARE(dialog.parentWidget(), &batch);
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Problem Files"));
                QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
                // The first filter is preselected because fileSpec's index defaults to 1.
                QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Cable Problems (*.cab)"));
                dialog.setDirectory(dir.path());
                // Two quoted names, separated by a space, in the name field select both files at
                // once.
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("\"a.cab\" \"b.cab\""));
                static_cast<QDialog&>(dialog).accept();
            })
            .then([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        const FileDialogSpec spec = fileSpec(QStringLiteral("Add Problem Files"),
                                             QStringLiteral("Cable Problems (*.cab)|*.cab|All Files (*)|*"));
        QStringList chosen = dialogs.openFiles(spec);
        // Sorting makes the check independent of the order in which the dialog returns the files.
        chosen.sort();
        QCOMPARE(chosen, files);
        QCOMPARE(dialogs.openFiles(spec), QStringList());

        m_live
            ->then([&](QWidget& w) {
                auto& dialog = static_cast<QFileDialog&>(w);
                QCOMPARE(dialog.parentWidget(), &batch);
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Working Folder"));
                QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
                QVERIFY(dialog.testOption(QFileDialog::ShowDirsOnly));
                QCOMPARE(dialog.directory().absolutePath(), dir.path());
                // The name sub is typed relative to the opened folder, so the subfolder is the one
                // chosen.
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("sub"));
                static_cast<QDialog&>(dialog).accept();
            })
            .then([](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        QCOMPARE(dialogs.chooseFolder(QStringLiteral("Working Folder"), dir.path()),
                 std::optional<QString>(sub));
        QCOMPARE(dialogs.chooseFolder(QStringLiteral("Working Folder"), dir.path()), std::nullopt);
        // Both stay empty, so neither the multi-open nor the folder choice touched the remembered
        // name or the next file dialog's folder.
        QCOMPARE(shared.rememberedFileName(), QString());
        QCOMPARE(shared.dialogFolder(), QString());
    }

    // The scripted twin fails the running test at any box nobody scripted, a plain report as much as a
    // question, even if the test clears the record before it ends; the failure names the box.
    void unscriptedBoxFailsTheTest_data()
    {
        // A plain report and a question. closedWith is the answer message() is compared against:
        // Ok for the report, and the question's default No.
        QTest::addColumn<MessageSpec>("spec");
        QTest::addColumn<Button>("closedWith");
        QTest::newRow("report") << MessageSpec{QStringLiteral("Error"), MessageIcon::Exclamation,
                                               QStringLiteral("disk full")}
                                << Button::Ok;
        QTest::newRow("question") << MessageSpec{QStringLiteral("Kelvane"),
                                                 MessageIcon::Question,
                                                 QStringLiteral("replace?"),
                                                 {Button::Yes, Button::No},
                                                 Button::No}
                                  << Button::No;
    }

    void unscriptedBoxFailsTheTest()
    {
        QFETCH(MessageSpec, spec);
        QFETCH(Button, closedWith);
        test::ScriptedDialogs dialogs;
        // The failure the twin raises for the unscripted box is marked as expected. Continue lets
        // the checks after it still run.
        QEXPECT_FAIL("", "the box was not scripted", Continue);
        QCOMPARE(dialogs.message(spec), closedWith);
        // The recorded problem names the box by its title and text.
        QCOMPARE(
            dialogs.problems(),
            QStringList(QStringLiteral("unexpected message box \"%1\": \"%2\"").arg(spec.title, spec.text)));
        dialogs.clear();
    }

    // An expected box passes and gives its answer; one with another title or text, or an expected box
    // that never comes, fails the test and says which.
    void expectedMessagesAreChecked()
    {
        // Each case builds its own twin in its own scope, so one is destroyed before the next is
        // built.
        const MessageSpec report{QStringLiteral("Error"), MessageIcon::Exclamation,
                                 QStringLiteral("disk full")};
        {
            test::ScriptedDialogs dialogs;
            dialogs.expectMessage(QStringLiteral("Error"), QStringLiteral("disk full"));
            // A matching expectation is used up and answered Ok, with no problem recorded.
            QCOMPARE(dialogs.message(report), Button::Ok);
            QVERIFY(dialogs.problems().isEmpty());
        }
        {
            test::ScriptedDialogs dialogs;
            dialogs.expectMessage(QStringLiteral("Error"), QStringLiteral("disk on fire"));
            // Only the text differs. The mismatch is an expected failure, and the problem names
            // both the shown box and the expected one.
            QEXPECT_FAIL("", "the text differs", Continue);
            QCOMPARE(dialogs.message(report), Button::Ok);
            QCOMPARE(dialogs.problems(),
                     QStringList(QStringLiteral("message box \"Error\": \"disk full\" where the test "
                                                "expected \"Error\": \"disk on fire\"")));
            dialogs.clear();
        }
        {
            test::ScriptedDialogs dialogs;
            dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("saved"));
            // An expected box that never shows leaves two problems: the box that never came and
            // its scripted answer, still unused.
            QCOMPARE(dialogs.problems(),
                     QStringList({QStringLiteral("expected message box \"Kelvane\": \"saved\" never came"),
                                  QStringLiteral("1 scripted answer(s) not used")}));
            dialogs.clear();
        }
    }

    void filters_data()
    {
        // The spec pairs labels and patterns with bars, and the dialog shows only the labels. *.*
        // becomes *, and a ;-separated pattern list becomes space-separated, as in "Tables
        // (*.txt;*.tab)" shown as "Tables (*.txt *.tab)".
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");
        QTest::newRow("problem files")
            << QStringLiteral("All Files (*.*)|*.*|Cable Files (*.cab)|*.cab|Text Files (*.txt)|*.txt") << 2
            << QStringList{QStringLiteral("All Files (*)"), QStringLiteral("Cable Files (*.cab)"),
                           QStringLiteral("Text Files (*.txt)")}
            << QStringLiteral("Cable Files (*.cab)");
        QTest::newRow("results") << QStringLiteral("All Files (*.*)|*.*|Cable Results (*.crs)|*.crs") << 2
                                 << QStringList{QStringLiteral("All Files (*)"),
                                                QStringLiteral("Cable Results (*.crs)")}
                                 << QStringLiteral("Cable Results (*.crs)");
        QTest::newRow("programs") << QStringLiteral("All Files (*.*)|*.*|Applications (*.exe)|*.exe") << 1
                                  << QStringList{QStringLiteral("All Files (*)"),
                                                 QStringLiteral("Applications (*.exe)")}
                                  << QStringLiteral("All Files (*)");
        QTest::newRow("two patterns")
            << QStringLiteral("Tables (*.txt;*.tab)|*.txt;*.tab") << 1
            << QStringList{QStringLiteral("Tables (*.txt *.tab)")} << QStringLiteral("Tables (*.txt *.tab)");
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        QtDialogs dialogs;
        const FileDialogSpec spec = fileSpec(QStringLiteral("Load Results"), filter, index);
        m_live->then([&](QWidget& w) {
            auto& dialog = static_cast<QFileDialog&>(w);
            QCOMPARE(dialog.nameFilters(), shown);
            QCOMPARE(dialog.selectedNameFilter(), selected);
            dialog.reject();
        });
        // A rejected open dialog gives nullopt.
        QCOMPARE(dialogs.openFile(spec), std::nullopt);
    }

    void printDialog_data()
    {
        // Each row gives whether the print has a selection, and the only range controls that may
        // be shown and enabled.
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("no selection") << false << QStringList{QStringLiteral("printAll")};
        QTest::newRow("selection") << true
                                   << QStringList{QStringLiteral("printAll"),
                                                  QStringLiteral("printSelection")};
    }
    // No page range anywhere in the dialog; Selection only with a selection; the choice comes back.
    void printDialog()
    {
        QFETCH(bool, selection);
        QFETCH(QStringList, choices);
        QtDialogs dialogs;
        dialogs.printer().setOutputFormat(QPrinter::PdfFormat);
        m_live->then([&](QWidget& w) {
            auto& dialog = static_cast<QPrintDialog&>(w);
            QCOMPARE(rangeChoices(dialog), choices);
            // With a selection the step picks Print Selection, so both the returned choice and the
            // printer's range must read Selection.
            if (selection)
                dialog.findChild<QRadioButton*>(QStringLiteral("printSelection"))->click();
            dialog.accept();
        });
        const std::optional<PrintChoice> choice = dialogs.print(selection);
        QVERIFY(choice);
        QCOMPARE(choice->selectionOnly, selection);
        // The printer keeps the range chosen in the dialog for the print that follows.
        QCOMPARE(dialogs.printer().printRange(), selection ? QPrinter::Selection : QPrinter::AllPages);

        m_live->then([](QWidget& w) { LiveDialogs::key(w, Qt::Key_Escape); });
        QCOMPARE(dialogs.print(selection), std::nullopt);
    }

    // Print Setup chooses the printer and its settings for later prints, and prints nothing itself.
    void printSetupChoosesThePrinter()
    {
        QtDialogs dialogs;
        m_live->then([](QWidget& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Print Setup"));
            auto* printers = w.findChild<QComboBox*>(QStringLiteral("printers"));
            QVERIFY(printers && !printers->isHidden() && printers->isEnabled());
            // Either no range control is usable, or the whole range group is hidden.
            QVERIFY(rangeChoices(w).isEmpty() ||
                    w.findChild<QGroupBox*>(QStringLiteral("gbPrintRange"))->isHidden());
            QCOMPARE(buttonWithRole(w, QDialogButtonBox::AcceptRole)->text(), QStringLiteral("OK"));
            auto* file = w.findChild<QLineEdit*>(QStringLiteral("filename"));
            // Where the dialog prints to a file, a file name is set. That file must still not
            // exist afterwards, which shows the setup writes nothing.
            if (file && file->isEnabled())
                file->setText(QDir::temp().filePath(QStringLiteral("kelvane-setup-never-written.pdf")));
            static_cast<QDialog&>(w).accept();
        });
        // Accepting the setup dialog makes printSetup report true; Escape below makes it report
        // false.
        QVERIFY(dialogs.printSetup());
        QVERIFY(!QFileInfo::exists(QDir::temp().filePath(QStringLiteral("kelvane-setup-never-written.pdf"))));

        m_live->then([](QWidget& w) { LiveDialogs::key(w, Qt::Key_Escape); });
        QVERIFY(!dialogs.printSetup());
    }

    // Fixed-pitch fonts only; the chosen font comes back, a cancel gives nothing.
    void fontDialogOffersFixedPitchOnly()
    {
        QtDialogs dialogs;
        QStringList families;
        m_live->then([&](QWidget& w) {
            auto& dialog = static_cast<QFontDialog&>(w);
            QVERIFY(dialog.testOption(QFontDialog::MonospacedFonts));
            // The family names are read from the first list view found in the font dialog.
            const QListView* list = dialog.findChild<QListView*>();
            QVERIFY(list);
            for (int row = 0; row < list->model()->rowCount(); ++row)
                families << list->model()->index(row, 0).data().toString();
            dialog.accept();
        });
        QVERIFY(dialogs.chooseFont());
        QVERIFY(!families.isEmpty());
        // Every family the dialog offered must be fixed pitch according to the font database.
        for (const QString& family : std::as_const(families))
            QVERIFY2(QFontDatabase::isFixedPitch(family), qPrintable(family));

        m_live->then([](QWidget& w) { LiveDialogs::key(w, Qt::Key_Escape); });
        QCOMPARE(dialogs.chooseFont(), std::nullopt);
    }

private:
    // Replaced in init() before each test function and data row, and checked by cleanup() after
    // each.
    std::unique_ptr<LiveDialogs> m_live;
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
