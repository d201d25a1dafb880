/*
 * Exercises the object browser window against a temporary library folder holding small material,
 * connector, buoy and anchor databases and one buoy template. The Browser fixture writes those
 * files and points the settings' library folder at them. Only then does it have the browser read
 * its databases, so every test starts from the parsed files. Tests drive the tab bar, section
 * combo, object list and buttons, found by object name. They check the data pane, the shared
 * editor that receives inserted text, and the messages collected by the scripted dialogs.
 */
#include "core/Settings.h"
#include "library/ObjectBrowser.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A library folder with the four databases and the buoy template; the browser reads it.
struct Browser
{
    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("Kelvane.conf"))};
    ScriptedDialogs dialogs;
    // The editor is owned by this pointer and used through the reference below, which can bind to
    // it only because the pointer is declared first.
    std::unique_ptr<TextEditor> problem = makeEditor();
    TextEditor& editor = *problem;
    // Declared last because members are built in declaration order, and the browser's constructor
    // takes the settings, dialogs and editor above.
    ObjectBrowser browser{settings, dialogs, editor, editorFactory()};

    explicit Browser(bool withFiles = true)
    {
        // The trailing slash matters: the library folder is joined to file names as a plain
        // prefix, so without it the names would run together with the folder name.
        settings.write(Settings::files, Settings::libDir, dir.path() + QLatin1Char('/'));
        if (withFiles) {
            // Sections are written out of order and in mixed case (zinc, Steel, alloy, Empty), and
            // Steel's objects as Wire B, Wire A, wire c, so the tests can see the browser's
            // sorting; Empty has no objects.
            write(QStringLiteral("material.db"),
                  "** zinc\r\n* z1\r\n** Steel\r\n* Wire B\r\n* Wire A\r\nd = 1\r\n"
                  "ea = 2\r\n* wire c\r\n** alloy\r\n* a1\r\n** Empty\r\n");
            write(QStringLiteral("connect.db"), "** Links\r\n* kenter\r\n");
            // Surface comes before Deep in the file, so a buoy tab opening on Deep shows that the
            // section sorting first is chosen, not the first one in the file.
            write(QStringLiteral("buoy.db"), "** Surface\r\n* float\r\nvolume = 1\r\n** Deep\r\n* sphere\r\n"
                                             "volume = 2\r\n* module\r\n");
            write(QStringLiteral("anchor.db"), "** Piles\r\n* pile\r\n");
            // Only the buoy tab gets a template; anchor.ctm is left out for the error case.
            write(QStringLiteral("buoy.ctm"), "BUOY TEMPLATE\r\n");
        }
        // Reading comes after the files are written; with withFiles false it reads a folder that
        // holds no databases.
        browser.readDatabaseFiles();
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        file.write(bytes);
    }

    QTabBar* tabs() const { return browser.findChild<QTabBar*>(QStringLiteral("tstObjects")); }
    QComboBox* sections() const { return browser.findChild<QComboBox*>(QStringLiteral("cmbSection")); }
    QListWidget* objects() const { return browser.findChild<QListWidget*>(QStringLiteral("lstObjects")); }
    // The data pane is a TextEditor, looked up with the test helper rather than findChild.
    TextEditor* data() const { return findEditor(browser, QStringLiteral("txtData")); }
    QPushButton* button(const char* name) const
    {
        return browser.findChild<QPushButton*>(QLatin1String(name));
    }

    QStringList sectionItems() const
    {
        QStringList items;
        for (int i = 0; i < sections()->count(); ++i)
            items << sections()->itemText(i);
        return items;
    }
    QStringList objectItems() const
    {
        QStringList items;
        for (int i = 0; i < objects()->count(); ++i)
            items << objects()->item(i)->text();
        return items;
    }
    void chooseSection(const QString& name) const { sections()->setCurrentIndex(sections()->findText(name)); }
    // A click with the mouse, as a user makes it: the list changes its current row before its selection.
    void clickObject(const QString& name)
    {
        const QList<QListWidgetItem*> found = objects()->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // Mouse events need a shown and exposed window, so the first click shows the browser and
        // later clicks find it already visible.
        if (!browser.isVisible()) {
            browser.show();
            QVERIFY(QTest::qWaitForWindowExposed(&browser));
        }
        QTest::mouseClick(objects()->viewport(), Qt::LeftButton, {},
                          objects()->visualItemRect(found.constFirst()).center());
    }
};

} // namespace

class TestObjectBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAndTabs()
    {
        Browser b;
        QCOMPARE(b.browser.objectName(), QStringLiteral("frmObjects"));
        QCOMPARE(b.browser.windowTitle(), QStringLiteral("Object browser"));
        // Building the browser and reading the databases does not show the window.
        QVERIFY(!b.browser.isVisible());
        const QStringList captions{QStringLiteral("Materials"), QStringLiteral("Connectors"),
                                   QStringLiteral("Buoys"), QStringLiteral("Anchors")};
        const QStringList keys{QStringLiteral("mat"), QStringLiteral("cnc"), QStringLiteral("buo"),
                               QStringLiteral("anc")};
        QCOMPARE(b.tabs()->count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(b.tabs()->tabText(i), captions.at(i));
            QCOMPARE(b.tabs()->tabData(i).toString(), keys.at(i));
            QVERIFY(!b.tabs()->tabIcon(i).isNull());
        }
        QCOMPARE(b.button("cmdDismiss")->text(), QStringLiteral("&Dismiss"));
        QCOMPARE(b.button("cmdInsert")->text(), QStringLiteral("&Insert"));
        QCOMPARE(b.button("cmdTemplate")->text(), QStringLiteral("&Template"));
        QVERIFY(!b.sections()->isEditable());
    }

    void firstShowingPicksTheSectionThatSortsFirst()
    {
        Browser b;
        QCOMPARE(b.tabs()->currentIndex(), 0);
        // Sections sort without regard to case, giving alloy, Empty, Steel, zinc, even though the
        // file lists zinc first.
        QCOMPARE(b.sectionItems(), (QStringList{QStringLiteral("alloy"), QStringLiteral("Empty"),
                                                QStringLiteral("Steel"), QStringLiteral("zinc")}));
        QCOMPARE(b.sections()->currentText(), QStringLiteral("alloy"));
        QCOMPARE(b.objectItems(), QStringList{QStringLiteral("a1")});

        b.chooseSection(QStringLiteral("Steel"));
        // Objects sort the same way, so lowercase wire c still comes after Wire B.
        QCOMPARE(b.objectItems(),
                 (QStringList{QStringLiteral("Wire A"), QStringLiteral("Wire B"), QStringLiteral("wire c")}));
        b.clickObject(QStringLiteral("Wire A"));
        // The body lines of Wire A, stored with CR LF in the file, reach the data pane with LF
        // line ends.
        QCOMPARE(b.data()->text(), QStringLiteral("d = 1\nea = 2\n"));
        b.chooseSection(QStringLiteral("Empty"));
        // A section without objects empties the list and also clears the data pane left over from
        // Wire A.
        QVERIFY(b.objectItems().isEmpty());
        QVERIFY(b.data()->text().isEmpty());
    }

    void eachDatabaseRemembersItsSection()
    {
        Browser b;
        b.tabs()->setCurrentIndex(2);
        // Deep sorts before Surface, so the buoy tab opens on it.
        QCOMPARE(b.sections()->currentText(), QStringLiteral("Deep"));
        b.chooseSection(QStringLiteral("Surface"));
        b.clickObject(QStringLiteral("float"));
        QCOMPARE(b.data()->text(), QStringLiteral("volume = 1\n"));

        b.tabs()->setCurrentIndex(3);
        QCOMPARE(b.sections()->currentText(), QStringLiteral("Piles"));
        // Switching tabs clears the data pane.
        QVERIFY(b.data()->text().isEmpty());
        b.tabs()->setCurrentIndex(2);
        QCOMPARE(b.sections()->currentText(), QStringLiteral("Surface"));
        QCOMPARE(b.objectItems(), QStringList{QStringLiteral("float")});
        // Coming back restores the section chosen on that tab but not the object: nothing is
        // selected and the pane stays empty.
        QVERIFY(b.objects()->selectedItems().isEmpty());
        QVERIFY(b.data()->text().isEmpty());
        // currentSection gives the remembered section index per tab: Surface is 0 in the sorted
        // list, while the connector tab still holds -1.
        QCOMPARE(b.browser.currentSection(2), 0);
        QCOMPARE(b.browser.currentSection(1), -1); // never shown

        // Clicking the tab already shown changes nothing.
        b.clickObject(QStringLiteral("float"));
        b.browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.browser));
        QTest::mouseClick(b.tabs(), Qt::LeftButton, {}, b.tabs()->tabRect(2).center());
        // Even after the current objects are reloaded explicitly, the clicked object stays current
        // and its text stays shown.
        b.browser.loadCurrentObjects();
        QCOMPARE(b.objects()->currentItem()->text(), QStringLiteral("float"));
        QCOMPARE(b.data()->text(), QStringLiteral("volume = 1\n"));
    }

    void insertPutsTheObjectTextInPlaceOfTheSelection()
    {
        Browser b;
        b.editor.setText(QStringLiteral("before|after"));
        // select(6, 0) places an empty selection at offset 6, just before the bar, so the first
        // insert adds text without removing any.
        b.editor.select(6, 0);
        b.chooseSection(QStringLiteral("Steel"));
        b.clickObject(QStringLiteral("Wire A"));
        b.button("cmdInsert")->click();
        QCOMPARE(b.editor.text(), QStringLiteral("befored = 1\nea = 2\n|after"));

        // An object without body lines deletes the selection.
        b.editor.select(0, 6);
        // select(0, 6) covers the six characters of "before", so only the text from offset 6 on is
        // left.
        b.clickObject(QStringLiteral("Wire B"));
        b.button("cmdInsert")->click();
        QCOMPARE(b.editor.text(), QStringLiteral("d = 1\nea = 2\n|after"));

        // A double click inserts like Insert.
        b.browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.browser));
        b.editor.setText(QString());
        const QList<QListWidgetItem*> items =
            b.objects()->findItems(QStringLiteral("Wire A"), Qt::MatchExactly);
        const QRect rect = b.objects()->visualItemRect(items.constFirst());
        // The single click first makes Wire A current, so the double click that follows inserts
        // that object into the emptied editor.
        QTest::mouseClick(b.objects()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(b.objects()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(b.editor.text(), QStringLiteral("d = 1\nea = 2\n"));
        // None of the inserts raised a message box.
        QVERIFY(b.dialogs.shown().isEmpty());
    }

    void insertWithoutAnObjectDoesNothing()
    {
        Browser b;
        b.editor.setText(QStringLiteral("text"));
        b.chooseSection(QStringLiteral("Steel"));
        b.button("cmdInsert")->click(); // nothing selected
        b.chooseSection(QStringLiteral("Empty"));
        b.button("cmdInsert")->click(); // nothing to select
        QCOMPARE(b.editor.text(), QStringLiteral("text"));
        QVERIFY(b.dialogs.shown().isEmpty());
    }

    void templateInsertsTheTabsTemplate()
    {
        Browser b;
        // The template follows the tab, not the object: on the buoy tab it is buoy.ctm, whose CR
        // LF line end arrives as LF.
        b.tabs()->setCurrentIndex(2);
        b.clickObject(QStringLiteral("sphere"));
        b.button("cmdTemplate")->click();
        QCOMPARE(b.editor.text(), QStringLiteral("BUOY TEMPLATE\n"));

        b.tabs()->setCurrentIndex(3); // no anchor.ctm in the folder
        // The error names the full path, built from the library folder and the tab's template
        // name.
        b.dialogs.expectError(QStringLiteral("could not open template ") + b.dir.path() +
                              QStringLiteral("/anchor.ctm"));
        b.button("cmdTemplate")->click();
        QCOMPARE(b.dialogs.messages(), QStringList{QStringLiteral("could not open template ") + b.dir.path() +
                                                   QStringLiteral("/anchor.ctm")});
    }

    void dismissAndCloseOnlyHide()
    {
        Browser b;
        b.browser.show();
        b.tabs()->setCurrentIndex(1);
        // Dismiss hides the window without losing state: the tab and section chosen before it are
        // checked again after the window is shown once more.
        b.button("cmdDismiss")->click();
        QVERIFY(!b.browser.isVisible());
        b.browser.show();
        // close() returns true, so the close is accepted, yet the browser only hides.
        QVERIFY(b.browser.close());
        QVERIFY(!b.browser.isVisible());
        b.browser.show();
        QCOMPARE(b.tabs()->currentIndex(), 1);
        QCOMPARE(b.sections()->currentText(), QStringLiteral("Links"));
    }

    void noDatabasesAtAll()
    {
        // The library folder exists but holds no files, so every database is empty.
        Browser b(false);
        QVERIFY(b.sectionItems().isEmpty());
        QVERIFY(b.objectItems().isEmpty());
        for (int tab = 0; tab < 4; ++tab) {
            b.tabs()->setCurrentIndex(tab);
            // Insert on every tab with nothing listed must neither edit the text nor show a
            // message.
            b.button("cmdInsert")->click();
        }
        QVERIFY(b.editor.text().isEmpty());
        QVERIFY(b.dialogs.shown().isEmpty());
    }
};

QTEST_MAIN(TestObjectBrowser)
#include "tst_objectbrowser.moc"
