/*
 * Checks what start-up leaves behind: an untitled or opened problem, the recent-file menu, the
 * name taken from command-line bytes, and the one-time notice about missing programs. Each test
 * builds a MainWindowFixture and then calls runStartup with StartupOptions on its window, state
 * and settings, either directly or through the start helper. Settings and recent-file entries are
 * written into the fixture's store before start-up so that start-up reads them. Dialog answers and
 * expected errors are registered on the fixture before the call that shows the box, and the test
 * then checks the boxes the fixture recorded.
 */
#include "MainWindowFixture.h"

#include "app/RecentFilesMenu.h"
#include "app/Startup.h"
#include "post/TableWindow.h"
#include "solve/SetupDialog.h"
#include "solve/SolutionControlDialog.h"
#include "support/FakePrograms.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// Loads the recent list from the settings first, so entries a test wrote to the store reach the
// menu, then runs start-up with the about box, the X-server check and the missing-programs notice
// turned off. Any dialog left is then about the command-line file alone; an empty name means no
// file was given.
void start(MainWindowFixture& f, const QString& commandLineFile)
{
    f.state.recentFiles().load(f.settings);
    StartupOptions options;
    options.commandLineFile = commandLineFile;
    options.showAboutBox = false;
    options.checkXServer = false;
    options.tellMissingPrograms = false;
    runStartup(*f.window, f.state, f.settings, options);
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no file on the command line the window shows an untitled, unchanged problem whose
    // results count as saved, and start-up shows no box at all.
    void withoutCommandLineFile()
    {
        MainWindowFixture f;
        start(f, QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QCOMPARE(f.document().problemFile(), QString());
        QVERIFY(!f.document().textChanged());
        QVERIFY(f.state.resultsSaved());
        QVERIFY(f.window->isVisible());
        QVERIFY(f.dialogs.shown().isEmpty());
        // The windows that hold values are made when they are first shown, not to be filled.
        QVERIFY(!f.window->findChild<SetupDialog*>());
        QVERIFY(!f.window->findChild<SolutionControlDialog*>());
        QVERIFY(!f.window->findChild<TableWindow*>());
        // Nothing is written to the settings store at start-up.
        f.settings.sync();
        // The fixture keeps its settings file under its own folder, so after the sync its absence
        // shows that no value was written.
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Kelvane.conf"))));
    }

    // The file's CRLF line end reaches the editor as "\n": "SECTION a\r\n" reads as "SECTION a\n".
    // Opening also puts the name first in the recent list, where the menu shows it as "&1 "
    // followed by the name.
    void existingCommandLineFileIsOpened()
    {
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("my problem.cab"), "SECTION a\r\n");
        start(f, name);
        QCOMPARE(f.editor().text(), QStringLiteral("SECTION a\n"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + name);
        QVERIFY(!f.document().textChanged());
        QCOMPARE(f.state.recentFiles().entries().value(0), name);
        QCOMPARE(f.window->recentFiles().entries().at(0)->text(), QStringLiteral("&1 ") + name);
    }

    // A name that names no file is adopted silently; a later Save writes there without asking.
    void missingCommandLineFileBecomesTheName()
    {
        MainWindowFixture f;
        const QString name = f.path(QStringLiteral("new.cab"));
        start(f, name);
        QCOMPARE(f.editor().text(), QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QCOMPARE(f.document().problemFile(), name);
        QVERIFY(f.dialogs.shown().isEmpty());
        f.type(QStringLiteral("x"));
        f.window->actions().fileSave->trigger();
        QVERIFY(f.dialogs.shown().isEmpty());
        // Save writes the typed "x" with a CRLF line end, giving the bytes "x\r\n".
        QCOMPARE(MainWindowFixture::read(name), QByteArray("x\r\n"));
    }

    // A folder standing at the name cannot be opened as a problem. The error is registered before
    // start-up shows it, and the window still comes up empty and visible.
    void unreadableCommandLineFileIsReported()
    {
        MainWindowFixture f;
        const QString name = f.path(QStringLiteral("folder.cab"));
        QVERIFY(QDir().mkdir(name));
        f.dialogs.expectError(QStringLiteral("could not open ") + name);
        start(f, name);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("could not open ") + name});
        QCOMPARE(f.editor().text(), QString());
        QVERIFY(f.window->isVisible());
    }

    void editCaptionsShowTheEditorsShortcuts()
    {
        MainWindowFixture f;
        start(f, QString());
        QCOMPARE(f.window->actions().editCut->text(), QStringLiteral("Cu&t\tCtrl+X"));
        QCOMPARE(f.window->actions().editCopy->text(), QStringLiteral("&Copy\tCtrl+C"));
        QCOMPARE(f.window->actions().editPaste->text(), QStringLiteral("&Paste\tCtrl+V"));
    }

    // Two entries are written under File1 and File2 in the recent group. The separator is hidden
    // before start-up and shown once the entries have loaded.
    void recentEntriesFromTheStore()
    {
        MainWindowFixture f;
        f.settings.write(Settings::recent, QStringLiteral("File1"), QStringLiteral("/w/R&D.cab"));
        f.settings.write(Settings::recent, QStringLiteral("File2"), QStringLiteral("/w/b.cab"));
        QVERIFY(!f.window->actions().recentSeparator->isVisible());
        start(f, QString());
        QVERIFY(f.window->actions().recentSeparator->isVisible());
        const QList<QAction*> entries = f.window->recentFiles().entries();
        QCOMPARE(entries.size(), 2);
        // A "&" in a name is shown as it is.
        QCOMPARE(entries.at(0)->text(), QStringLiteral("&1 /w/R&&D.cab"));
        QCOMPARE(entries.at(1)->text(), QStringLiteral("&2 /w/b.cab"));
        const QList<QAction*> fileItems = f.window->actions().fileMenu->actions();
        // The last recent entry sits directly above the exit separator in the File menu: its index
        // plus one equals the separator's index.
        QCOMPARE(fileItems.indexOf(entries.at(1)) + 1, fileItems.indexOf(f.window->actions().exitSeparator));
    }

    // The name comes from the command line's bytes; bytes that are not UTF-8 cannot be held, and no
    // decoded stand-in (another name) is taken for them.
    void commandLineNames_data()
    {
        // The text and start folder are raw bytes, as the command line and the working folder give
        // them. Keepable means that no unkeepable name is recorded.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("startFolder");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("keepable");
        QTest::newRow("empty") << QByteArray() << QByteArray("/home/u") << QString() << true;
        QTest::newRow("absolute") << QByteArray("/data/a b.cab") << QByteArray("/home/u")
                                  << QStringLiteral("/data/a b.cab") << true;
        // A relative name is joined to the start folder: "runs/a.cab" under "/home/u" gives
        // "/home/u/runs/a.cab".
        QTest::newRow("relative") << QByteArray("runs/a.cab") << QByteArray("/home/u")
                                  << QStringLiteral("/home/u/runs/a.cab") << true;
        QTest::newRow("UTF-8 letters") << QByteArray("/data/\xc3\x96l.cab") << QByteArray("/home/u")
                                       << QStringLiteral("/data/\u00d6l.cab") << true;
        // The lone byte 0xD6 is not valid UTF-8, so commandLineFile stays empty and the raw name
        // is recorded as unkeepable instead.
        QTest::newRow("Latin-1 byte in the name")
            << QByteArray("/data/\xd6l.cab") << QByteArray("/home/u") << QString() << false;
        // The name itself is valid, but it is joined to a start folder whose bytes are not UTF-8,
        // so the whole name cannot be kept.
        QTest::newRow("Latin-1 byte in the start folder")
            << QByteArray("a.cab") << QByteArray("/home/\xe9t\xe9") << QString() << false;
    }

    void commandLineNames()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, startFolder);
        QFETCH(QString, expected);
        QFETCH(bool, keepable);
        StartupOptions options;
        takeCommandLineFile(text, startFolder, options);
        QCOMPARE(options.commandLineFile, expected);
        QCOMPARE(options.unkeepableCommandLineFile.isEmpty(), keepable);
    }

    // A name that cannot be kept is reported; the document stays without a name, so Save asks for one
    // instead of creating a file under the decoded name.
    void unkeepableCommandLineName()
    {
        MainWindowFixture f;
        f.state.recentFiles().load(f.settings);
        StartupOptions options;
        // The name is absolute, built from the fixture folder's bytes plus the invalid byte, so
        // the start folder "/" plays no part.
        takeCommandLineFile(QFile::encodeName(f.dir.path()) + "/\xd6l.cab", QByteArray("/"), options);
        options.showAboutBox = false;
        options.checkXServer = false;
        options.tellMissingPrograms = false;
        // Only the start of the message is fixed; the rest depends on how the bad name is shown,
        // and it also tells that the name is not valid UTF-8.
        f.dialogs.expectErrorStart(QStringLiteral("could not open ") + f.dir.path() + QLatin1Char('/'));
        runStartup(*f.window, f.state, f.settings, options);
        QCOMPARE(f.dialogs.shown().size(), 1);
        const MessageSpec& box = f.dialogs.shown().constFirst().message;
        QCOMPARE(box.title, QStringLiteral("Error"));
        QVERIFY2(box.text.startsWith(QStringLiteral("could not open ") + f.dir.path() + QLatin1Char('/')),
                 qPrintable(box.text));
        QVERIFY(box.text.contains(QStringLiteral("not valid UTF-8")));
        QCOMPARE(f.document().problemFile(), QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QVERIFY(f.window->recentFiles().entries().isEmpty());
        // No .cab file appears in the folder, so the decoded name was never used to create a file.
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("*.cab")}, QDir::Files), QStringList());
    }

    // A first start with no engine set says once which programs are missing and where to set them.
    void missingProgramsAreToldOnce_data()
    {
        QTest::addColumn<bool>("engineSet");
        QTest::addColumn<bool>("told");
        // A first start with only the animation program set names the missing engine; once an
        // engine is set, even one that does not exist, nothing is said.
        QTest::newRow("first start") << false << true;
        QTest::newRow("an engine set") << true << false;
    }
    void missingProgramsAreToldOnce()
    {
        QFETCH(bool, engineSet);
        QFETCH(bool, told);
        MainWindowFixture f;
        // The animation program points at an existing fake, so it counts as found and the notice
        // leaves it out.
        f.settings.write(Settings::files, Settings::animate, FakePrograms::path(QStringLiteral("animate")));
        if (engineSet)
            f.settings.write(Settings::files, Settings::engine, QStringLiteral("/no/such/engine"));
        StartupOptions options;
        options.showAboutBox = false;
        options.checkXServer = false;
        if (told)
            f.dialogs.answer(Button::Ok);
        runStartup(*f.window, f.state, f.settings, options);
        if (told) {
            QCOMPARE(f.dialogs.shown().size(), 1);
            QCOMPARE(f.dialogs.shown().first().message.title, QStringLiteral("Kelvane"));
            const QString text = f.dialogs.messages().first();
            QVERIFY2(text.contains(QStringLiteral("Cable Engine: cable\n")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Setup > Files")));
            QVERIFY(!text.contains(QStringLiteral("Animate"))); // found, so not named
        } else {
            QVERIFY(f.dialogs.shown().isEmpty());
        }
        // The next start says nothing, the engine still unset.
        f.dialogs.clear();
        runStartup(*f.window, f.state, f.settings, options);
        QVERIFY(f.dialogs.shown().isEmpty());
        // The notice does not write the engine setting; it is there only when the test wrote it.
        QCOMPARE(f.settings.contains(Settings::files, Settings::engine), engineSet);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
