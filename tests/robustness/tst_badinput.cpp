// Every command that reads a file the user names, tried with the bad inputs: each works or says what
// its part of the program says, nothing crashes or hangs, and no file of the user's is changed.
#include "BadInputs.h"
#include "app/MainWindowFixture.h"

#include "app/ProblemDocument.h"
#include "app/Startup.h"
#include "core/ReadLimits.h"
#include "core/TextFile.h"
#include "library/KeywordHelp.h"
#include "library/KeywordHelpWindow.h"
#include "library/ObjectBrowser.h"
#include "library/ObjectDatabase.h"
#include "library/TemplateInsertion.h"
#include "post/RunTabulator.h"
#include "post/TableWindow.h"
#include "run/EnginePath.h"
#include "run/ProgramRun.h"
#include "run/TempNames.h"
#include "solve/ResultFiles.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"

#include <QComboBox>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

// Registers BadKind with Qt's meta-type system, so QTest::addColumn<BadKind> and QFETCH can carry
// it as a data column.
Q_DECLARE_METATYPE(kelvane::test::BadKind)

namespace {

// Files the fixture itself writes while a command runs.
const QStringList fixtureFiles{QStringLiteral("Kelvane.conf"), QStringLiteral("fake-programs.log")};

// Fills the current _data table with columns kind and name, one row per bad input. The default
// keeps all twelve rows. With special false, the FIFO, socket and device rows are dropped but the
// directory row stays, which leaves nine.
void addBadInputRows(bool special = true)
{
    QTest::addColumn<BadKind>("kind");
    QTest::addColumn<QString>("name");
    for (const BadInput& input : badInputs()) {
        if (special || !isSpecial(input.kind) || input.kind == BadKind::Directory)
            QTest::newRow(input.tag) << input.kind << input.name;
    }
}

// What the editor shows for the bytes of a bad input.
QString editorTextOf(BadKind kind)
{
    // The expected text is built from the same bytes createBadInput writes, passed through
    // decodeText and toEditorText. The comparison then follows the program's own conversions
    // instead of a hand-written string.
    return toEditorText(decodeText(contentOf(kind)).text);
}

// Every character the editor holds, exactly.
QString heldText(const TextEditor& editor)
{
    return editor.text();
}

// The reason under a reader's message for the 100 MB file, which is over the library files' limits.
QString tooLarge(const QString& path, const ReadLimit& limit)
{
    // Builds the reason a reader adds below its message: a line break, the path, the huge file's
    // size and the limit's size as sizeText renders them, then the limit's what. The expectError
    // calls below append it to the reader's own message.
    return QLatin1Char('\n') + path + QStringLiteral(" is ") + sizeText(hugeBytes().size()) +
           QStringLiteral(", more than the ") + sizeText(limit.bytes) + QStringLiteral(" allowed for ") +
           QLatin1String(limit.what);
}

// The command-substitution name holds "$(touch pwned)" and a backtick form. If any shell expanded
// that name, a file called pwned would appear either in the test folder or in the working
// directory, so both places are checked.
void verifyNothingRanAShell(const QString& folder)
{
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("pwned"))));
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
}

} // namespace

// Each test slot runs one command once per row of its _data table. Around the command it takes a
// snapshot of the test folder, leaving out the fixture's own files, and the two snapshots must be
// equal.
class TestBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void open_data() { addBadInputRows(); }
    void open()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        // A good file is opened first, so a refused open can be shown to leave that document, its
        // text and the window title in place.
        const QString previous = f.write(QStringLiteral("previous.cab"), "kept\r\n");
        QVERIFY(f.window->document().openTextFile(previous));
        const QString path = f.path(name);
        QVERIFY(createBadInput(path, kind));
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        // The fixture is told which error to expect before the call, and only for the four special
        // kinds. Every other kind must raise no message at all.
        if (isSpecial(kind))
            f.dialogs.expectError(QStringLiteral("could not open ") + path);

        const bool opened = f.window->document().openTextFile(path);

        if (isSpecial(kind)) {
            QVERIFY(!opened);
            // The file holds "kept\r\n", but the editor text this comparison expects ends in a
            // lone LF.
            QCOMPARE(f.editor().text(), QStringLiteral("kept\n"));
            QCOMPARE(f.document().problemFile(), previous);
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + previous);
        } else {
            QVERIFY(opened);
            QVERIFY(f.dialogs.messages().isEmpty());
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + path);
            QCOMPARE(f.document().problemFile(), path);
            QVERIFY(!f.document().textChanged());
            // The huge file has a million lines, each ending in CRLF. The empty line after the
            // last end is counted too, which gives hugeLineCount + 1. Only the count is compared,
            // not the 100 MB of text.
            if (kind == BadKind::Huge)
                QCOMPARE(f.editor().lineCount(), hugeLineCount + 1);
            else
                QCOMPARE(heldText(f.editor()), editorTextOf(kind));
        }
        // Reading must have changed, created or removed no file in the folder.
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);

        // Saved again unedited, the file keeps every byte and gains the one line end a save adds.
        if (opened && kind != BadKind::Huge) {
            QVERIFY(f.window->document().saveTextFile());
            // The unedited save writes the original bytes plus one "\r\n". For example, the empty
            // file comes back as exactly those two bytes, and the named content, which already
            // ends in "EA 1\r\n", ends in two CRLFs.
            QCOMPARE(MainWindowFixture::read(path), contentOf(kind) + "\r\n");
        }
    }

    // The file named on the command line at start-up: opened, or reported, and the start goes on.
    void commandLineFile_data() { addBadInputRows(); }
    void commandLineFile()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        const QString path = f.path(name);
        QVERIFY(createBadInput(path, kind));
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        StartupOptions options;
        // The command-line file is the only part of start-up under test. The about box, the X
        // server check and the notice about missing programs are switched off below.
        options.commandLineFile = path;
        options.showAboutBox = false;
        options.checkXServer = false;
        options.tellMissingPrograms = false;
        if (isSpecial(kind))
            f.dialogs.expectError(QStringLiteral("could not open ") + path);

        runStartup(*f.window, f.state, f.settings, options);

        QVERIFY(f.window->isVisible());
        if (isSpecial(kind)) {
            // A refused command-line file leaves start-up with an untitled, empty document, and
            // the window is still shown.
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
            QCOMPARE(f.editor().length(), 0);
        } else {
            QVERIFY(f.dialogs.messages().isEmpty());
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + path);
            QCOMPARE(f.document().problemFile(), path);
            QVERIFY(!f.document().textChanged());
        }
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
    }

    void insertTemplate_data() { addBadInputRows(); }
    void insertTemplate()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        // The bad name is the library folder's; the template file holds the bad content.
        const QString library = f.path(name) + QStringLiteral(".lib/");
        QVERIFY(QDir().mkpath(library));
        // The template file sits inside a folder whose name is the bad name plus ".lib/", and that
        // folder is set as the library directory.
        const QString path = library + QStringLiteral("material.ctm");
        QVERIFY(createBadInput(path, kind));
        f.settings.write(Settings::files, Settings::libDir, library);
        f.type(QStringLiteral("before|after"));
        f.editor().select(7, 0);
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        if (isSpecial(kind))
            f.dialogs.expectError(QStringLiteral("could not open template ") + path);
        else if (kind == BadKind::Huge)
            f.dialogs.expectError(QStringLiteral("could not open template ") + path +
                                  tooLarge(path, readLimits::templateFile));

        kelvane::insertTemplate(QStringLiteral("material.ctm"), f.settings, f.dialogs, f.editor());

        // A special kind or the huge file inserts nothing, so the editor still holds the twelve
        // characters it was typed with.
        if (isSpecial(kind) || kind == BadKind::Huge) {
            QCOMPARE(f.editor().text(), QStringLiteral("before|after"));
        } else {
            QVERIFY(f.dialogs.messages().isEmpty());
            const QString text = heldText(f.editor());
            QVERIFY(text.startsWith(QStringLiteral("before|")));
            QVERIFY(text.endsWith(QStringLiteral("after")));
            // The template goes in right after "before|", at offset 7. The inserted text is
            // therefore everything but the first seven and the last five characters, mid(7, size -
            // 12).
            QCOMPARE(text.mid(7, text.size() - 12), editorTextOf(kind));
        }
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
        verifyNothingRanAShell(f.dir.path());
    }

    void loadResults_data() { addBadInputRows(); }
    void loadResults()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        const QString path = f.path(name);
        QVERIFY(createBadInput(path, kind));
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        ResultFiles results(f.state, f.dialogs);
        // The fixture's file dialog answers with the bad path. For a special kind the expected
        // message is "file not found", and no result file is recorded.
        f.dialogs.chooseFile(path);
        if (isSpecial(kind))
            f.dialogs.expectError(QStringLiteral("file not found"));

        results.loadResults();

        if (isSpecial(kind)) {
            QCOMPARE(f.state.resultFileName(), QString());
            QCOMPARE(f.state.currentResultFile(), QString());
        } else {
            QVERIFY(f.dialogs.messages().isEmpty());
            QCOMPARE(f.state.resultFileName(), path);
            QCOMPARE(f.state.currentResultFile(), path);
        }
        // Besides the messages, the fixture's problems list must stay empty for every kind.
        QVERIFY(f.dialogs.problems().isEmpty());
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
    }

    void keywordHelpFile_data() { addBadInputRows(); }
    void keywordHelpFile()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        const QString library = f.path(name) + QStringLiteral(".lib/");
        QVERIFY(QDir().mkpath(library));
        const QString path = library + QStringLiteral("keyword.clp");
        QVERIFY(createBadInput(path, kind));
        f.settings.write(Settings::files, Settings::libDir, library);
        f.type(QStringLiteral("buoy = 2"));
        f.editor().select(0, 4);
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        KeywordHelp help(f.settings, f.dialogs, f.editor(), *f.window, editorFactory());
        // Only the named content holds a ":buoy help" line, so only that kind finds help. The
        // empty and binary contents read fine but have no such line, and they report the missing
        // keyword instead.
        if (isSpecial(kind))
            f.dialogs.expectError(QStringLiteral("could not find keyword help file ") + path);
        else if (kind == BadKind::Huge)
            f.dialogs.expectError(QStringLiteral("could not find keyword help file ") + path +
                                  tooLarge(path, readLimits::keywordHelp));
        else if (kind != BadKind::Named)
            f.dialogs.expectError(QStringLiteral("could not find help for keyword buoy"));

        help.showHelpForSelection();

        if (kind == BadKind::Named) {
            QVERIFY(f.dialogs.messages().isEmpty());
            QVERIFY(help.window() && help.window()->isVisible());
            // The help window opens on that text and selects the ":buoy" entry.
            QCOMPARE(help.window()->helpText().selectedText(), QStringLiteral(":buoy"));
        }
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
    }

    // The object databases are read at start-up: a bad one leaves the browser with what it could read.
    void objectDatabase_data() { addBadInputRows(); }
    void objectDatabase()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        const QString library = f.path(name) + QStringLiteral(".lib/");
        QVERIFY(QDir().mkpath(library));
        const QString path = library + QStringLiteral("material.db");
        QVERIFY(createBadInput(path, kind));
        f.settings.write(Settings::files, Settings::libDir, library);
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        // Only the huge database raises a message. Special kinds are passed over silently, and
        // messages must stay empty for them too.
        if (kind == BadKind::Huge)
            f.dialogs.expectError(QStringLiteral("could not read object database ") + path +
                                  tooLarge(path, readLimits::objectDatabase));

        ObjectBrowser browser(f.settings, f.dialogs, f.editor(), editorFactory());
        browser.readDatabaseFiles();

        // The expected section count comes from parsing the same bytes. The huge file is refused
        // as a whole, so it counts as an empty database. Special kinds already have empty content.
        const ObjectDatabase expected =
            parseObjectDatabase(decodeText(kind == BadKind::Huge ? QByteArray() : contentOf(kind)).text);
        const auto* sections = browser.findChild<QComboBox*>(QStringLiteral("cmbSection"));
        QVERIFY(sections);
        QCOMPARE(sections->count(), expected.sections().size());
        if (kind != BadKind::Huge)
            QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
    }

    // The bad name is the result file's; the bad content is the table the tabulator writes.
    // The fake tabulator copies its table from a file: only a directory of the special kinds can stand in.
    void tabulate_data() { addBadInputRows(false); }
    void tabulate()
    {
        QFETCH(BadKind, kind);
        QFETCH(QString, name);
        MainWindowFixture f;
        FakePrograms fakes(f.dir.path());
        // The fake tabulator copies its table from the file named in FAKE_TESSARY_TABLE. The bad
        // input is created there and not on the result file.
        const QString table = f.path(QStringLiteral("table source"));
        QVERIFY(createBadInput(table, kind));
        // Only the named rows give the bad name to the result file. The other kinds use run.crs,
        // which is created empty just below.
        const QString result = f.path(kind == BadKind::Named ? name : QStringLiteral("run.crs"));
        QFile resultFile(result);
        QVERIFY(resultFile.open(QIODevice::WriteOnly));
        resultFile.close();
        const QString temp = f.path(QStringLiteral("tmp/"));
        QVERIFY(QDir().mkpath(temp));
        f.settings.write(Settings::files, Settings::tessary, FakePrograms::path(QStringLiteral("tessary")));
        f.settings.write(Settings::files, Settings::tmpDir, temp);
        f.state.setResultFileName(result);
        // The variable is set only for this run and is unset right after it, so no later test sees
        // it.
        qputenv("FAKE_TESSARY_TABLE", table.toLocal8Bit());
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        TempNames names;
        TabulationOptions options;
        options.symbols = QStringList{QStringLiteral("T")};
        TableWindow window(f.dialogs, editorFactory());
        if (isSpecial(kind))
            f.dialogs.expectError(QStringLiteral("error running tessary"));

        // The run must come to an end. The window factory always returns the one TableWindow made
        // above, so it can be checked afterwards.
        QVERIFY(waitUntilOver(runTabulator(
            f.state, f.settings, f.dialogs, names, options, [&]() -> TableWindow& { return window; },
            nullptr)));
        qunsetenv("FAKE_TESSARY_TABLE");

        const QStringList arguments = fakes.lastArguments(QStringLiteral("tessary"));
        // The first two arguments are -in and the result path in engine form. Everything from
        // index 4 on must be -variables T. Arguments 2 and 3 are not checked.
        QCOMPARE(arguments.mid(0, 2), (QStringList{QStringLiteral("-in"), toEnginePath(result)}));
        QCOMPARE(arguments.mid(4), (QStringList{QStringLiteral("-variables"), QStringLiteral("T")}));
        if (isSpecial(kind)) {
            QVERIFY(!window.isVisible());
        } else {
            QVERIFY(f.dialogs.messages().isEmpty());
            QVERIFY(window.isVisible());
            if (kind == BadKind::Huge)
                QCOMPARE(window.table().lineCount(), hugeLineCount + 1);
            else
                QCOMPARE(heldText(window.table()), editorTextOf(kind));
        }
        // The temp folder must be empty after the run, whether the tabulation worked or failed.
        QVERIFY(QDir(temp).isEmpty());
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
        verifyNothingRanAShell(f.dir.path());
    }

    // Files with odd line ends: a save of the text as it was opened writes what a save after an edit that
    // was taken back writes.
    void oddLineEndsSaveAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lf only") << QByteArray("a\nb\n");
        QTest::newRow("cr only") << QByteArray("a\rb\r");
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd");
        QTest::newRow("paragraph separator") << QByteArray("a\xe2\x80\xa9"
                                                           "b\r\n");
        QTest::newRow("frame marks") << QByteArray("a\xef\xb7\x90"
                                                   "b\xef\xb7\x91\r\n");
        // These bytes are not valid UTF-8, so the file is read through another encoding, and the
        // save must write it back in that encoding.
        QTest::newRow("latin-1") << QByteArray("\xe4\xa0\r\n\xff\n");
    }
    void oddLineEndsSaveAlike()
    {
        QFETCH(QByteArray, bytes);
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("odd.cab"), bytes);
        QVERIFY(f.window->document().openTextFile(name));
        QVERIFY(f.window->document().saveTextFile());
        // A save straight after opening gives the reference bytes for the comparisons below.
        const QByteArray unchanged = MainWindowFixture::read(name);

        f.type(QStringLiteral("x"));
        // Typing one character and undoing it returns the editor to the text as opened, but it
        // goes through an edit.
        f.editor().undo();
        QVERIFY(f.window->document().saveTextFile());
        QCOMPARE(unchanged, MainWindowFixture::read(name));
        // The reference also equals the held text turned back into file form, encoded in the
        // encoding decodeText found, plus the one CRLF a save adds.
        QCOMPARE(unchanged,
                 encodeText(toFileText(heldText(f.editor())), decodeText(bytes).encoding) + "\r\n");
    }

    // A save that fails leaves the file that was there as it was.
    void failedSaveKeepsUserFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("directory") << QStringLiteral("folder.cab");
        QTest::newRow("missing folder") << QStringLiteral("no such folder/x.cab");
        QTest::newRow("empty name") << QString();
    }
    void failedSaveKeepsUserFile()
    {
        QFETCH(QString, target);
        MainWindowFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.cab")));
        const QString kept = f.write(QStringLiteral("kept.cab"), "original\r\n");
        QVERIFY(f.window->document().openTextFile(kept));
        f.type(QStringLiteral("edited "));
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        // An empty target gives the document an empty file name. Each of the three rows points the
        // document at a place where a save cannot succeed, while kept.cab stays on disk.
        const QString path = target.isEmpty() ? QString() : f.path(target);
        f.document().setProblemFile(path);
        // The message, then the system's reason.
        f.dialogs.expectErrorStart(QStringLiteral("could not save file ") + path + QLatin1Char('\n'));

        QVERIFY(!f.window->document().saveTextFile());

        // After the failed save, the edit is still marked as unsaved.
        QVERIFY(f.document().textChanged());
        // Neither kept.cab nor the folder named folder.cab may have changed.
        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
    }

    void failedTableSaveKeepsUserFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("directory") << QStringLiteral("folder.cab");
        QTest::newRow("missing folder") << QStringLiteral("no such folder/x.cab");
    }
    void failedTableSaveKeepsUserFile()
    {
        QFETCH(QString, target);
        MainWindowFixture f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.cab")));
        f.write(QStringLiteral("kept.cab"), "original\r\n");
        TableWindow window(f.dialogs, editorFactory());
        // The table gets content, so saveAs has something to write to the target the dialog
        // answers with.
        window.setTable(QByteArray("node  T\r\n"));
        const auto before = snapshot(f.dir.path(), fixtureFiles);
        // Only the start of the message is fixed. A report code follows it, and the test does not
        // compare that code.
        f.dialogs.chooseFile(f.path(target))
            .expectErrorStart(QStringLiteral("error occurred in table menu procedures\nreport code "));

        window.saveAs();

        QCOMPARE(snapshot(f.dir.path(), fixtureFiles), before);
    }
};

// QTEST_MAIN supplies main and runs every private slot, each with its _data rows. The class is
// declared in this .cpp with Q_OBJECT, so the generated moc file is included at the end.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
