/*
 * Tests for the file commands of the main window. Each test builds a MainWindowFixture, which
 * provides the window, a temporary folder, stored state and scripted dialogs. Dialog answers are
 * queued on f.dialogs before an action is triggered. f.dialogs.shown() then lists every dialog in
 * the order it appeared. The tests check the editor text, window title, problem file name, the
 * changed flag, the recent-files list and the exact bytes written to disk. Data functions supply
 * rows to the test of the same name without the _data suffix.
 */
#include "MainWindowFixture.h"

#include "app/ProblemDocument.h"
#include "app/RecentFilesMenu.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// The filter that both the Open and Save As dialogs must receive: description and pattern pairs
// separated by '|'. Every dialog test also expects filterIndex 2.
const QString filter =
    QStringLiteral("All Files (*.*)|*.*|Cable Files (*.cab)|*.cab|Text Files (*.txt)|*.txt");
}

class TestProblemDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh window has no file name and no unsaved text. Typing one character sets the changed
    // flag, but the title stays "Untitled" with no added marker.
    void startsUntitledAndUnchanged()
    {
        MainWindowFixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QCOMPARE(f.document().problemFile(), QString());
        QVERIFY(!f.document().textChanged());
        f.type(QStringLiteral("x"));
        QVERIFY(f.document().textChanged());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
    }

    // The chosen file is queued before Open is triggered, so the fake open dialog returns it
    // without user input.
    void openShowsFileAndClearsChangedFlag()
    {
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("line.cab"), "SECTION a\r\nlength = 3\r\n");
        f.dialogs.chooseFile(name);
        f.window->actions().fileOpen->trigger();

        // Index 0 is the Open dialog, because nothing was shown before the trigger.
        const ShownDialog& open = f.dialogs.shown().at(0);
        QCOMPARE(open.kind, ShownDialog::Kind::OpenFile);
        QCOMPARE(open.file.title, QStringLiteral("Open"));
        QCOMPARE(open.file.filter, filter);
        QCOMPARE(open.file.filterIndex, 2);
        // The Open dialog gets no preset file name.
        QVERIFY(!open.file.fileName.has_value());
        // Reading turns each CR LF into LF, so "SECTION a\r\nlength = 3\r\n" becomes two LF-ended
        // lines in the editor.
        QCOMPARE(f.editor().text(), QStringLiteral("SECTION a\nlength = 3\n"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + name);
        QCOMPARE(f.document().problemFile(), name);
        QVERIFY(!f.document().textChanged());
        // A file opened through the dialog becomes the only entry of the recent list.
        QCOMPARE(f.state.recentFiles().entries(), QStringList{name});
        QVERIFY(f.dialogs.problems().isEmpty());
    }

    // A zero-byte file still counts as a successful open: the editor is empty and the title takes
    // the name.
    void openOfEmptyFile()
    {
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("empty.cab"), "");
        QVERIFY(f.window->document().openTextFile(name));
        QCOMPARE(f.editor().text(), QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + name);
    }

    // Two ways an open can fail: a path that does not exist, and a path that names a folder.
    void failedOpenKeepsDocument_data()
    {
        QTest::addColumn<QString>("relativeName");
        QTest::newRow("missing") << QStringLiteral("missing.cab");
        QTest::newRow("directory") << QStringLiteral("folder");
    }

    void failedOpenKeepsDocument()
    {
        QFETCH(QString, relativeName);
        MainWindowFixture f;
        // The folder is created for every row, so the "directory" row opens a real directory.
        QDir(f.dir.path()).mkdir(QStringLiteral("folder"));
        const QString first = f.write(QStringLiteral("first.cab"), "kept");
        QVERIFY(f.window->document().openTextFile(first));

        const QString name = f.path(relativeName);
        // The error text is queued as expected before the failing call, so an exact "could not
        // open <path>" message passes.
        f.dialogs.expectError(QStringLiteral("could not open ") + name);
        QVERIFY(!f.window->document().openTextFile(name));
        // The error box is the last dialog shown; the earlier successful open showed none.
        const MessageSpec& box = f.dialogs.shown().constLast().message;
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, MessageIcon::Exclamation);
        QCOMPARE(box.text, QStringLiteral("could not open ") + name);
        QCOMPARE(box.buttons, QList<Button>{Button::Ok});
        // After a failed open, the text, file name, title and recent list all stay as they were
        // after the first open.
        QCOMPARE(f.editor().text(), QStringLiteral("kept"));
        QCOMPARE(f.document().problemFile(), first);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + first);
        QCOMPARE(f.state.recentFiles().entries(), QStringList{first});
    }

    // An unedited file keeps its bytes; saving adds one CR LF, and line ends are written as CR LF.
    void saveKeepsBytes_data()
    {
        // Each saved value is the input with every line end written as CR LF and one CR LF
        // appended. For example, "a" becomes "a\r\n", and empty input becomes "\r\n". Rows that
        // are not valid UTF-8 are written back byte for byte.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n\r\n");
        QTest::newRow("lf") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n\r\n");
        QTest::newRow("no final line end") << QByteArray("a") << QByteArray("a\r\n");
        QTest::newRow("latin-1") << QByteArray("L\xe4nge = 5\r\n") << QByteArray("L\xe4nge = 5\r\n\r\n");
        QTest::newRow("invalid utf-8")
            << QByteArray("x \xc3( \xff\r\n") << QByteArray("x \xc3( \xff\r\n\r\n");
        QTest::newRow("utf-8") << QByteArray("\xc3\xa4\r\n") << QByteArray("\xc3\xa4\r\n\r\n");
        QTest::newRow("utf-8 byte-order mark")
            << QByteArray("\xef\xbb\xbf\xc3\xa4\r\n") << QByteArray("\xef\xbb\xbf\xc3\xa4\r\n\r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
    }

    // A save after an edit writes the text in the encoding it was read in, while that encoding holds it.
    void saveAfterEditKeepsEncoding_data()
    {
        // The text in typed is inserted at offset 0, so it comes first in the saved bytes. Only
        // the euro row changes encoding: the whole file is rewritten as UTF-8, so the single byte
        // \xe4 becomes \xc3\xa4.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("latin-1") << QByteArray("L\xe4nge\r\n") << QStringLiteral("\u00f6\n")
                                 << QByteArray("\xf6\r\nL\xe4nge\r\n\r\n");
        QTest::newRow("latin-1 gaining a euro") << QByteArray("L\xe4nge\r\n") << QStringLiteral("\u20ac")
                                                << QByteArray("\xe2\x82\xacL\xc3\xa4nge\r\n\r\n");
        QTest::newRow("utf-8 byte-order mark") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("\u00e4")
                                               << QByteArray("\xef\xbb\xbf\xc3\xa4x\r\n");
        // "x\r\ny" has no final line end, so the save adds exactly one CR LF after "y".
        QTest::newRow("utf-8") << QByteArray("x\r\ny") << QStringLiteral("\U0001F600\n")
                               << QByteArray("\xf0\x9f\x98\x80\r\nx\r\ny\r\n");
    }

    void saveAfterEditKeepsEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, typed);
        QFETCH(QByteArray, saved);
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), bytes);
        QVERIFY(f.window->document().openTextFile(name));
        // replaceRange(0, 0, ...) inserts at the very start without removing anything.
        f.editor().replaceRange(0, 0, typed);
        // Only the row that adds a euro to Latin-1 text produces the notice. Its title and text
        // are queued as expected before the save.
        if (bytes.startsWith("L\xe4") && typed == QStringLiteral("\u20ac"))
            f.dialogs.expectMessage(
                QStringLiteral("Kelvane"),
                name + QStringLiteral(" now holds characters that the Latin-1 encoding it was "
                                      "read in cannot hold, so it was saved as UTF-8."));
        f.window->actions().fileSave->trigger();
        QCOMPARE(MainWindowFixture::read(name), saved);
        // A successful save clears the changed flag, whichever encoding was used.
        QVERIFY(!f.document().textChanged());
    }

    void saveKeepsBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), bytes);
        QVERIFY(f.window->document().openTextFile(name));
        f.window->actions().fileSave->trigger();
        QCOMPARE(MainWindowFixture::read(name), saved);
        QVERIFY(!f.document().textChanged());
        // Saving unedited text never shows a dialog, even for Latin-1 or invalid UTF-8 bytes.
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // A file another program wrote since it was opened is not overwritten without a word, even by a save
    // of the unedited text.
    void saveAsksBeforeReplacingAnotherProgramsVersion_data()
    {
        // onDisk is the expected file after the question. "theirs, longer" stays when the answer
        // is No. When the answer is Yes, our text is written with the extra CR LF a save adds:
        // "ours\r\n\r\n", or "ours!\r\n\r\n" after the edit.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QByteArray>("onDisk");

        QTest::newRow("unedited, kept") << false << false << QByteArray("theirs, longer\r\n");
        QTest::newRow("unedited, replaced") << false << true << QByteArray("ours\r\n\r\n");
        QTest::newRow("edited, kept") << true << false << QByteArray("theirs, longer\r\n");
        QTest::newRow("edited, replaced") << true << true << QByteArray("ours!\r\n\r\n");
    }
    void saveAsksBeforeReplacingAnotherProgramsVersion()
    {
        QFETCH(bool, edited);
        QFETCH(bool, replace);
        QFETCH(QByteArray, onDisk);
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), "ours\r\n");
        QVERIFY(f.window->document().openTextFile(name));
        if (edited) {
            // The insertion point lands just after "ours", as the edited row's expected "ours!"
            // shows.
            f.editor().select(4, 0);
            f.type(QStringLiteral("!"));
        }
        // The file is rewritten after it was opened; this is the change the save must notice.
        f.write(QStringLiteral("p.cab"), "theirs, longer\r\n");
        // Yes replaces the other program's version; No keeps it and writes nothing.
        f.dialogs.answer(replace ? Button::Yes : Button::No);
        f.window->actions().fileSave->trigger();
        QCOMPARE(f.dialogs.shown().size(), 1);
        const MessageSpec& box = f.dialogs.shown().at(0).message;
        QCOMPARE(box.icon, MessageIcon::Exclamation);
        QVERIFY2(box.text.startsWith(name + QStringLiteral(" was changed by another program")),
                 qPrintable(box.text));
        // The default is No, so accepting the default leaves the other program's file alone.
        QCOMPARE(box.defaultButton, Button::No);
        QCOMPARE(MainWindowFixture::read(name), onDisk);
        // Declining leaves edited text unsaved. Unedited text stays unchanged because it still
        // equals what was read.
        QCOMPARE(f.document().textChanged(), edited && !replace);

        // Once saved here, the next save asks nothing.
        if (replace) {
            // Clears the recorded dialogs, so the second save is checked from an empty list.
            f.dialogs.clear();
            f.window->actions().fileSave->trigger();
            QVERIFY(f.dialogs.shown().isEmpty());
        }
    }

    // Back at the front, the window offers the other program's version; whatever the answer, it asks once.
    void offersToReadAChangedFileAgain_data()
    {
        // text is the editor content expected after the answer: the disk version if read again,
        // otherwise ours.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<QString>("text");

        QTest::newRow("unedited, read again") << false << true << QStringLiteral("theirs");
        QTest::newRow("unedited, kept") << false << false << QStringLiteral("ours");
        QTest::newRow("edited, read again") << true << true << QStringLiteral("theirs");
        QTest::newRow("edited, kept") << true << false << QStringLiteral("ours!");
    }
    void offersToReadAChangedFileAgain()
    {
        QFETCH(bool, edited);
        QFETCH(bool, reload);
        QFETCH(QString, text);
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), "ours");
        QVERIFY(f.window->document().openTextFile(name));
        if (edited) {
            f.editor().select(4, 0);
            f.type(QStringLiteral("!"));
        }
        // Nothing to say while the file is as it was.
        QEvent activate(QEvent::WindowActivate);
        // Activating the window triggers the disk check. processEvents lets any check queued by
        // the activation run before asserting that nothing was asked.
        QApplication::sendEvent(f.window.get(), &activate);
        QCoreApplication::processEvents();
        QVERIFY(f.dialogs.shown().isEmpty());

        f.write(QStringLiteral("p.cab"), "theirs");
        f.dialogs.answer(reload ? Button::Yes : Button::No);
        QApplication::sendEvent(f.window.get(), &activate);
        // QTRY_COMPARE spins the event loop until the question appears, since the check may run
        // after sendEvent returns.
        QTRY_COMPARE(f.dialogs.shown().size(), 1);
        const MessageSpec& box = f.dialogs.shown().at(0).message;
        QCOMPARE(box.icon, MessageIcon::Question);
        QVERIFY2(box.text.startsWith(name + QStringLiteral(" was changed by another program.")),
                 qPrintable(box.text));
        // The default answer never throws away typed text: Yes (read again) only when nothing was
        // edited.
        QCOMPARE(box.defaultButton, edited ? Button::No : Button::Yes);
        QCOMPARE(f.editor().text(), text);
        // Text that differs from the file is unsaved text.
        QCOMPARE(f.document().textChanged(), !reload);

        // A second check on the same disk state asks nothing: the count of shown dialogs stays 1.
        f.window->document().checkDiskChange();
        QCOMPARE(f.dialogs.shown().size(), 1);
        if (!reload) {
            // Kept on purpose: the save writes it without asking again.
            f.window->actions().fileSave->trigger();
            // The kept text has no final line end, so one CR LF is added: "ours" becomes
            // "ours\r\n". It overwrites "theirs" without a question.
            QCOMPARE(MainWindowFixture::read(name), text.toUtf8() + "\r\n");
        }
    }

    // A character Latin-1 cannot hold makes the file UTF-8: said at the first such save, and only then.
    void tellsWhenALatin1FileBecomesUtf8()
    {
        // The file's single byte \xe4 cannot be valid UTF-8 here, so it is read as Latin-1.
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), "L\xe4nge");
        QVERIFY(f.window->document().openTextFile(name));
        f.editor().select(5, 0);
        f.type(QStringLiteral(" = 5"));
        f.window->actions().fileSave->trigger();
        // " = 5" fits in Latin-1, so the first save stays Latin-1 and shows no notice.
        QVERIFY(f.dialogs.shown().isEmpty());
        QCOMPARE(MainWindowFixture::read(name), QByteArray("L\xe4nge = 5\r\n"));

        f.type(QStringLiteral(" \u20ac"));
        // Ok is queued to close the information box the euro save shows.
        f.dialogs.answer(Button::Ok);
        f.window->actions().fileSave->trigger();
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().at(0).message.icon, MessageIcon::Information);
        QVERIFY2(f.dialogs.messages().at(0).contains(QStringLiteral("UTF-8")),
                 qPrintable(f.dialogs.messages().at(0)));
        // The whole file is rewritten in UTF-8, with \xe4 becoming \xc3\xa4. Only one CR LF ends
        // it: the CR LF added by the earlier save was not put into the editor text.
        QCOMPARE(MainWindowFixture::read(name), QByteArray("L\xc3\xa4nge = 5 \xe2\x82\xac\r\n"));

        f.type(QStringLiteral("!"));
        f.window->actions().fileSave->trigger();
        // The count stays 1, so the third save, already in UTF-8, gives no second notice.
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(MainWindowFixture::read(name), QByteArray("L\xc3\xa4nge = 5 \xe2\x82\xac!\r\n"));
    }

    // Save As presets the current file name and asks the dialog to confirm overwriting. The chosen
    // name becomes the document name, but the recent list still holds only the first file.
    void saveAsShowsDialogAndRenames()
    {
        MainWindowFixture f;
        const QString first = f.write(QStringLiteral("first.cab"), "a");
        QVERIFY(f.window->document().openTextFile(first));
        const QString second = f.path(QStringLiteral("second.cab"));
        f.dialogs.chooseFile(second);
        f.window->actions().fileSaveAs->trigger();

        const ShownDialog& dialog = f.dialogs.shown().at(0);
        QCOMPARE(dialog.kind, ShownDialog::Kind::SaveFile);
        QCOMPARE(dialog.file.title, QStringLiteral("Save As"));
        QCOMPARE(dialog.file.filter, filter);
        QCOMPARE(dialog.file.filterIndex, 2);
        QCOMPARE(dialog.presetName, first);
        QVERIFY(dialog.file.overwritePrompt);
        // "a" had no line end, so the new file gets one CR LF.
        QCOMPARE(MainWindowFixture::read(second), QByteArray("a\r\n"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + second);
        // Saving under a new name does not add it to the recent list.
        QCOMPARE(f.state.recentFiles().entries(), QStringList{first});
    }

    // A Save As into a folder that does not exist reports the system reason after a newline. Even
    // so, the window takes the new name and the text stays unsaved.
    void failedSaveAsStillTakesTheName()
    {
        MainWindowFixture f;
        f.type(QStringLiteral("text"));
        const QString name = f.path(QStringLiteral("no/such/folder/p.cab"));
        // chooseFile returns the scripted dialogs, so expectError can be chained onto it.
        f.dialogs.chooseFile(name).expectError(QStringLiteral("could not save file ") + name +
                                               QStringLiteral("\nNo such file or directory"));
        f.window->actions().fileSaveAs->trigger();
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("could not save file ") + name +
                                                   QStringLiteral("\nNo such file or directory")});
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + name);
        QCOMPARE(f.document().problemFile(), name);
        QVERIFY(f.document().textChanged());
    }

    // Cancelling the file dialog leaves the name, the title and the messages as they were.
    void cancelledSaveAsChangesNothing()
    {
        MainWindowFixture f;
        f.type(QStringLiteral("text"));
        f.dialogs.cancelFile();
        f.window->actions().fileSaveAs->trigger();
        QCOMPARE(f.document().problemFile(), QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    // Because nothing was edited after the open, New asks no question.
    void newLeavesDocumentUnnamed()
    {
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), "a");
        QVERIFY(f.window->document().openTextFile(name));
        f.window->actions().fileNew->trigger();
        QVERIFY(f.dialogs.shown().isEmpty());
        QCOMPARE(f.editor().text(), QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QCOMPARE(f.document().problemFile(), QString());
        QVERIFY(!f.document().textChanged());
        // The next Save asks for a name.
        f.dialogs.cancelFile();
        // With no name, Save goes to the Save As dialog. Cancelling it leaves the old file's "a"
        // untouched.
        f.window->actions().fileSave->trigger();
        QCOMPARE(f.dialogs.shown().at(0).file.title, QStringLiteral("Save As"));
        QCOMPARE(MainWindowFixture::read(name), QByteArray("a"));
    }

    // The question before unsaved text is lost, for each command that asks it and each answer.
    void promptBeforeLosingText_data()
    {
        // command selects the action; named says whether the document has a file name before the
        // question.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("named");
        // Y, N, C: buttons; F: choose a file; X: cancel the file dialog; !: the save fails
        QTest::addColumn<QString>("answers");
        // goesOn says whether the command continues after the question; saved says whether the
        // typed text reached the target file.
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");

        // Six answer rows for each of five commands give thirty rows. The unnamed rows need a file
        // dialog (F or X) after Yes.
        for (const QString& command : {QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("exit"),
                                       QStringLiteral("close"), QStringLiteral("recent")}) {
            const QByteArray c = command.toLatin1();
            QTest::newRow((c + " yes saves").constData())
                << command << true << QStringLiteral("Y") << true << true;
            QTest::newRow((c + " yes unnamed save as").constData())
                << command << false << QStringLiteral("YF") << true << true;
            QTest::newRow((c + " yes unnamed cancelled").constData())
                << command << false << QStringLiteral("YX") << false << false;
            QTest::newRow((c + " yes failing save").constData())
                << command << true << QStringLiteral("Y!") << false << false;
            QTest::newRow((c + " no").constData()) << command << true << QStringLiteral("N") << true << false;
            QTest::newRow((c + " cancel").constData())
                << command << true << QStringLiteral("C") << false << false;
        }
    }

    void promptBeforeLosingText()
    {
        QFETCH(QString, command);
        QFETCH(bool, named);
        QFETCH(QString, answers);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);

        MainWindowFixture f;
        const QString other = f.write(QStringLiteral("other.cab"), "other");
        f.state.recentFiles().add(other);
        f.window->recentFiles().refresh();
        // Only the failing-save rows aim at a missing folder, so writing the target fails with the
        // queued error.
        QString target = f.path(QStringLiteral("p.cab"));
        if (answers.contains(QLatin1Char('!')))
            target = f.path(QStringLiteral("missing/p.cab"));
        // Setting the name does not create the file, so QFile::exists(target) later shows whether
        // a save happened.
        if (named)
            f.document().setProblemFile(target);
        f.type(QStringLiteral("typed"));

        // Answers are queued in the order the dialogs will ask for them.
        for (const QChar a : answers) {
            if (a == QLatin1Char('Y'))
                f.dialogs.answer(Button::Yes);
            else if (a == QLatin1Char('N'))
                f.dialogs.answer(Button::No);
            else if (a == QLatin1Char('C'))
                f.dialogs.answer(Button::Cancel);
            else if (a == QLatin1Char('F'))
                f.dialogs.chooseFile(target);
            else if (a == QLatin1Char('X'))
                f.dialogs.cancelFile();
            else if (a == QLatin1Char('!'))
                f.dialogs.expectError(QStringLiteral("could not save file ") + target +
                                      QStringLiteral("\nNo such file or directory"));
        }
        // Once Open goes on past the question, it shows its file dialog; queuing a cancel keeps it
        // from opening anything.
        if (goesOn && command == QLatin1String("open"))
            f.dialogs.cancelFile();

        // Exit and close report going on only through closeApproved, so the spy is created before
        // they run.
        QSignalSpy approved(f.window.get(), &MainWindow::closeApproved);
        if (command == QLatin1String("new"))
            f.window->actions().fileNew->trigger();
        else if (command == QLatin1String("open"))
            f.window->actions().fileOpen->trigger();
        else if (command == QLatin1String("exit"))
            f.window->actions().fileExit->trigger();
        else if (command == QLatin1String("close"))
            f.window->close();
        else
            f.window->recentFiles().entries().at(0)->trigger();

        // The first dialog is always the save question, whatever happens after it.
        const MessageSpec& question = f.dialogs.shown().at(0).message;
        QCOMPARE(question.text, QStringLiteral("changes not saved, save now?"));
        QCOMPARE(question.title, QStringLiteral("Kelvane"));
        QCOMPARE(question.icon, MessageIcon::Question);
        QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No, Button::Cancel}));
        QCOMPARE(question.defaultButton, Button::No);
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char(';'))));

        // The target exists only if a save ran; no row creates it any other way.
        QCOMPARE(QFile::exists(target), saved);
        if (saved)
            QCOMPARE(MainWindowFixture::read(target), QByteArray("typed\r\n"));

        // Each command shows that it went on in its own way. New empties the editor, Open ends
        // with its Open dialog, and Recent loads "other". Exit and close emit closeApproved once.
        bool wentOn = false;
        if (command == QLatin1String("new"))
            wentOn = f.editor().text().isEmpty();
        else if (command == QLatin1String("open"))
            wentOn = f.dialogs.shown().constLast().kind == ShownDialog::Kind::OpenFile &&
                     f.dialogs.shown().constLast().file.title == QLatin1String("Open");
        else if (command == QLatin1String("recent"))
            wentOn = f.editor().text() == QLatin1String("other");
        else
            wentOn = approved.count() == 1;
        QCOMPARE(wentOn, goesOn);
        // When a command stops, the typed text stays in the editor.
        if (!goesOn)
            QCOMPARE(f.editor().text(), QStringLiteral("typed"));
    }

    void exitWritesRecentList()
    {
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("p.cab"), "a");
        QVERIFY(f.window->document().openTextFile(name));
        // Unedited text lets the Exit sequence finish without a question.
        QVERIFY(f.window->closeSequence(CloseKind::Exit));
        // Reading the settings file back from disk shows the recent list was written, with the
        // opened file stored under File1.
        Settings reread(f.path(QStringLiteral("Kelvane.conf")));
        QCOMPARE(reread.read(Settings::recent, QStringLiteral("File1"), QString()), name);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, once per data
// row.
QTEST_MAIN(TestProblemDocument)
#include "tst_problemdocument.moc"
