/*
 * Tests the Insert menu's template commands and the object browser. Each template row names a menu
 * action, the toolbar button that must share that action, and a template file. The template path
 * is built by appending the file name directly to the library setting, so the setting can be a
 * folder with a trailing slash or a file-name prefix. The object browser's databases are loaded
 * through readDatabaseFiles, and the Insert command shows the browser as a modeless window.
 */
#include "MainWindowFixture.h"

#include "app/LibraryCommands.h"
#include "library/ObjectBrowser.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kelvane;
using namespace kelvane::test;

class TestLibraryCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each Insert menu item and its toolbar button read their own template from the library prefix.
    void templateCommands_data()
    {
        QTest::addColumn<QString>("menuItem");
        // The toolbar key is the object name of the tool button that must carry the same action as
        // the menu item.
        QTest::addColumn<QString>("button"); // toolbar key
        QTest::addColumn<QString>("fileName");
        QTest::newRow("sections") << "mnuInsertItem1"
                                  << "sections"
                                  << "sections.ctm";
        QTest::newRow("buoy") << "mnuInsertItem2"
                              << "buoy"
                              << "buoy.ctm";
        QTest::newRow("anchor") << "mnuInsertItem3"
                                << "anchor"
                                << "anchor.ctm";
        QTest::newRow("material") << "mnuInsertItem4"
                                  << "material"
                                  << "material.ctm";
        QTest::newRow("connector") << "mnuInsertItem5"
                                   << "connector"
                                   << "connect.ctm";
        QTest::newRow("segment") << "mnuInsertItem6"
                                 << "segment"
                                 << "lsegment.ctm";
        QTest::newRow("layout connector") << "mnuInsertItem7"
                                          << "layout_connector"
                                          << "lconnect.ctm";
        QTest::newRow("branch") << "mnuInsertItem8"
                                << "layout_branch"
                                << "lbranch.ctm";
        QTest::newRow("terminal") << "mnuInsertItem9"
                                  << "terminal"
                                  << "lterm.ctm";
    }

    void templateCommands()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, button);
        QFETCH(QString, fileName);
        MainWindowFixture f;
        // The prefix "lib-" is joined to the file name without a separator. For example,
        // sections.ctm is read from "lib-sections.ctm".
        const QString prefix = f.path(QStringLiteral("lib-"));
        f.settings.write(Settings::files, Settings::libDir, prefix);
        // The template ends with CR LF, and the editor must show it with '\n'.
        f.write(QStringLiteral("lib-") + fileName, "text of " + fileName.toUtf8() + "\r\n");

        auto* action = f.window->findChild<QAction*>(menuItem);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(f.editor().text(), QStringLiteral("text of ") + fileName + QLatin1Char('\n'));
        // Inserting a template counts as a change to the document.
        QVERIFY(f.document().textChanged());

        auto* toolButton = f.window->toolbar().findChild<QToolButton*>(button);
        QVERIFY(toolButton);
        QCOMPARE(toolButton->defaultAction(), action);

        // The setting is read at every insertion.
        f.settings.write(Settings::files, Settings::libDir, f.path(QStringLiteral("elsewhere")));
        // The expected path is "elsewhere" followed directly by the file name, which shows the
        // setting is read again for this click.
        f.dialogs.expectError(QStringLiteral("could not open template ") +
                              f.path(QStringLiteral("elsewhere")) + fileName);
        toolButton->click();
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("could not open template ") +
                                                   f.path(QStringLiteral("elsewhere")) + fileName});
    }

    void objectBrowserIsReadOnceAndShownModeless()
    {
        MainWindowFixture f;
        // Here the library setting is the folder itself, with a trailing slash.
        f.settings.write(Settings::files, Settings::libDir, f.dir.path() + QLatin1Char('/'));
        f.write(QStringLiteral("buoy.db"), "** Floats\r\n* ball\r\nvolume = 1\r\n");
        f.window->library().readDatabaseFiles();
        ObjectBrowser& browser = f.window->library().objectBrowser();
        QVERIFY(!browser.isVisible());
        // After the first read, database(2) has one section.
        QCOMPARE(browser.database(2).sections().size(), 1);

        // Rewrites the file and reads again; the section name must still be "Floats".
        f.write(QStringLiteral("buoy.db"), "** Changed\r\n");
        f.window->library().readDatabaseFiles();
        f.window->actions().insertObjectBrowser->trigger();
        QVERIFY(browser.isVisible());
        // The browser is shown without blocking the window, and its toolbar button uses the same
        // action.
        QVERIFY(!browser.isModal());
        QCOMPARE(browser.database(2).sections().constFirst().name, QStringLiteral("Floats"));
        QCOMPARE(f.window->toolbar().findChild<QToolButton*>(QStringLiteral("objects"))->defaultAction(),
                 f.window->actions().insertObjectBrowser);
        QVERIFY(f.dialogs.shown().isEmpty());
    }
};

QTEST_MAIN(TestLibraryCommands)
#include "tst_librarycommands.moc"
