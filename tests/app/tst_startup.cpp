#include "MainWindowFixture.h"

#include "app/RecentFilesMenu.h"
#include "app/Startup.h"
#include "support/FakePrograms.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {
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
    void withoutCommandLineFile()
    {
        MainWindowFixture f;
        start(f, QString());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: Untitled"));
        QCOMPARE(f.state.problemFile(), QString());
        QVERIFY(!f.state.textChanged());
        QVERIFY(f.state.resultsSaved());
        QVERIFY(f.window->isVisible());
        QVERIFY(f.dialogs.shown().isEmpty());
        // Nothing is written to the settings store at start-up.
        f.settings.sync();
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("Kelvane.conf"))));
    }

    void existingCommandLineFileIsOpened()
    {
        MainWindowFixture f;
        const QString name = f.write(QStringLiteral("my problem.cab"), "SECTION a\r\n");
        start(f, name);
        QCOMPARE(f.editor().text(), QStringLiteral("SECTION a\n"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + name);
        QVERIFY(!f.state.textChanged());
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
        QCOMPARE(f.state.problemFile(), name);
        QVERIFY(f.dialogs.shown().isEmpty());
        f.type(QStringLiteral("x"));
        f.window->actions().fileSave->trigger();
        QVERIFY(f.dialogs.shown().isEmpty());
        QCOMPARE(MainWindowFixture::read(name), QByteArray("x\r\n"));
    }

    void unreadableCommandLineFileIsReported()
    {
        MainWindowFixture f;
        const QString name = f.path(QStringLiteral("folder.cab"));
        QVERIFY(QDir().mkdir(name));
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
        QCOMPARE(fileItems.indexOf(entries.at(1)) + 1, fileItems.indexOf(f.window->actions().exitSeparator));
    }

    void commandLineNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("absolute") << QStringLiteral("/data/a b.cab") << QStringLiteral("/data/a b.cab");
        QTest::newRow("relative") << QStringLiteral("runs/a.cab") << QStringLiteral("/home/u/runs/a.cab");
    }

    void commandLineNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(resolveCommandLineFile(text, QStringLiteral("/home/u")), expected);
    }

    // A first start with no engine set says once which programs are missing and where to set them.
    void missingProgramsAreToldOnce_data()
    {
        QTest::addColumn<bool>("engineSet");
        QTest::addColumn<bool>("told");
        QTest::newRow("first start") << false << true;
        QTest::newRow("an engine set") << true << false;
    }
    void missingProgramsAreToldOnce()
    {
        QFETCH(bool, engineSet);
        QFETCH(bool, told);
        MainWindowFixture f;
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
        QCOMPARE(f.settings.contains(Settings::files, Settings::engine), engineSet);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
