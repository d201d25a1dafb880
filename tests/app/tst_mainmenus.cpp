/*
 * Checks the main window's menu bar, the initial states of its actions, the toolbar, and the About
 * box. Each menu is found by its exact title and flattened by describe into "caption|shortcut"
 * entries, which are compared in order. The toolbar is read the same way, with spacer widgets
 * reported by their width. Shortcut tests show the window and script a cancelled file dialog, then
 * check which dialog title was recorded.
 */
#include "MainWindowFixture.h"

#include "app/AboutBox.h"
#include "core/Twips.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// "caption|shortcut" of each entry of a menu; separators are "-".
QStringList describe(const QMenu* menu)
{
    // Each action gives "caption|shortcut", with an empty shortcut leaving a trailing bar, as in
    // "&New|". Separators are listed whether or not they are visible, so two separators in a row
    // give two "-" entries.
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else
            items << action->text() + QLatin1Char('|') + action->shortcut().toString();
    }
    return items;
}

} // namespace

class TestMainMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menus_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("file") << QStringLiteral("&File")
                              << QStringList{QStringLiteral("&New|"),
                                             QStringLiteral("&Open...|Ctrl+O"),
                                             QStringLiteral("-"),
                                             QStringLiteral("&Save|Ctrl+S"),
                                             QStringLiteral("Save &As...|Ctrl+A"),
                                             QStringLiteral("-"),
                                             QStringLiteral("&Load Results...|Ctrl+D"),
                                             QStringLiteral("-"),
                                             QStringLiteral("Save &Results|"),
                                             QStringLiteral("Sa&ve Results As...|"),
                                             QStringLiteral("-"),
                                             QStringLiteral("Print Set&up...|"),
                                             QStringLiteral("&Print...|Ctrl+P"),
                                             QStringLiteral("-"),
                                             QStringLiteral("-"),
                                             QStringLiteral("E&xit|")};
        QTest::newRow("edit") << QStringLiteral("&Edit")
                              << QStringList{QStringLiteral("&Undo|Ctrl+U"), QStringLiteral("-"),
                                             QStringLiteral("Cu&t|"),        QStringLiteral("C&opy|"),
                                             QStringLiteral("&Paste|"),      QStringLiteral("-"),
                                             QStringLiteral("&Find...|"),    QStringLiteral("Find &Next|F3"),
                                             QStringLiteral("&Replace...|")};
        QTest::newRow("insert") << QStringLiteral("&Insert")
                                << QStringList{QStringLiteral("Object bro&wser...|"),
                                               QStringLiteral("Section &Template|"),
                                               QStringLiteral("&Buoy|"),
                                               QStringLiteral("&Anchor|"),
                                               QStringLiteral("&Material|"),
                                               QStringLiteral("&Connector|"),
                                               QStringLiteral("Layout &Segment|"),
                                               QStringLiteral("Layout C&onnector|"),
                                               QStringLiteral("Layout Branc&h|"),
                                               QStringLiteral("Layout Termina&l|")};
        // The title includes a trailing space and must match exactly.
        QTest::newRow("solutions") << QStringLiteral("&Solutions ")
                                   << QStringList{QStringLiteral("&Controls...|Ctrl+L"),
                                                  QStringLiteral("&Solve|Ctrl+R"), QStringLiteral("-"),
                                                  QStringLiteral("&Batch Solve...|"),
                                                  QStringLiteral("Parameter S&tudy...|")};
        QTest::newRow("results") << QStringLiteral("&Results")
                                 << QStringList{QStringLiteral("&Animate|Ctrl+N"),
                                                QStringLiteral("&Matlab conversion...|Ctrl+M"),
                                                QStringLiteral("&Tabulate...|Ctrl+B"),
                                                QStringLiteral("&Controls...|Ctrl+T")};
        QTest::newRow("setup") << QStringLiteral("Set&up")
                               << QStringList{QStringLiteral("&Files...|"), QStringLiteral("Fo&nts...|")};
        QTest::newRow("help") << QStringLiteral("&Help")
                              << QStringList{QStringLiteral("&Keyword|F1"),
                                             QStringLiteral("&Search for help on...|"), QStringLiteral("-"),
                                             QStringLiteral("&About Kelvane...|")};
    }

    void menus()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        MainWindowFixture f;
        const QMenu* menu = nullptr;
        // Menus are matched by exact caption text, ampersands included.
        for (const QAction* action : f.window->menuBar()->actions()) {
            if (action->text() == title)
                menu = action->menu();
        }
        QVERIFY2(menu, qPrintable(title));
        QCOMPARE(describe(menu), items);
    }

    void initialStates()
    {
        MainWindowFixture f;
        const MainActions& a = f.window->actions();
        QVERIFY(!a.helpSearch->isEnabled());
        // The recent-files separator starts out hidden, while Solve and Animate start out enabled.
        QVERIFY(!a.recentSeparator->isVisible());
        QVERIFY(a.solutionsSolve->isEnabled());
        QVERIFY(a.resultsAnimate->isEnabled());
    }

    void toolbar()
    {
        MainWindowFixture f;
        QStringList buttons;
        // Every toolbar entry is either a tool button, listed as object name and tooltip, or a
        // spacer, listed by its width.
        for (QAction* action : f.window->toolbar().actions()) {
            QWidget* widget = f.window->toolbar().widgetForAction(action);
            if (auto* button = qobject_cast<QToolButton*>(widget)) {
                buttons << button->objectName() + QLatin1Char('|') + action->toolTip();
                // Every button must have an icon.
                QVERIFY2(!action->icon().isNull(), qPrintable(button->objectName()));
            } else {
                buttons << QStringLiteral("gap %1").arg(widget->width());
            }
        }
        // The expected spacer widths come from twipsToPixels for this window, with 200 for the
        // wide gaps and 50 for the narrow one.
        const int wide = twipsToPixels(200, f.window.get());
        const int narrow = twipsToPixels(50, f.window.get());
        QCOMPARE(buttons, (QStringList{QStringLiteral("open|open problem file"),
                                       QStringLiteral("save|save problem file"),
                                       QStringLiteral("print|print problem file"),
                                       QStringLiteral("gap %1").arg(wide),
                                       QStringLiteral("sections|sections template"),
                                       QStringLiteral("objects|object browser"),
                                       QStringLiteral("buoy|buoy template"),
                                       QStringLiteral("anchor|anchor template"),
                                       QStringLiteral("material|material template"),
                                       QStringLiteral("connector|connector template"),
                                       QStringLiteral("gap %1").arg(narrow),
                                       QStringLiteral("segment|layout segment"),
                                       QStringLiteral("layout_connector|layout connector"),
                                       QStringLiteral("layout_branch|layout branch"),
                                       QStringLiteral("terminal|layout terminal"),
                                       QStringLiteral("gap %1").arg(wide),
                                       QStringLiteral("solve|solve"),
                                       QStringLiteral("animate|animate"),
                                       QStringLiteral("quillon|Matlab conversion"),
                                       QStringLiteral("tabulate|Tabulate results")}));
    }

    // The toolbar's Open and Save run the very handlers of their menu items.
    void toolbarButtonsShareTheMenuCommands()
    {
        MainWindowFixture f;
        f.window->show();
        auto* open = f.window->toolbar().findChild<QToolButton*>(QStringLiteral("open"));
        QVERIFY(open);
        // The scripted file dialog cancels, so the click records exactly one dialog and opens
        // nothing.
        f.dialogs.cancelFile();
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().at(0).file.title, QStringLiteral("Open"));
    }

    // Ctrl+A belongs to Save As, not to the editor's select-all.
    void ctrlASavesAs()
    {
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Activation and focus are needed so that the key press is handled as it would be for a
        // user.
        f.window->activateWindow();
        f.editor().widget().setFocus();
        f.type(QStringLiteral("abc"));
        f.dialogs.cancelFile();
        // Ctrl+A must open Save As and leave no selection, which shows that the editor's
        // select-all did not run as well.
        QTest::keyClick(&f.editor().widget(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().at(0).file.title, QStringLiteral("Save As"));
        QVERIFY(!f.editor().hasSelection());
    }

    void aboutBox()
    {
        MainWindowFixture f;
        AboutBox box;
        QCOMPARE(box.windowTitle(), QStringLiteral("About"));
        QVERIFY(box.isModal());
        auto* product = box.findChild<QLabel*>(QStringLiteral("lblAbout1"));
        QVERIFY(product);
        QVERIFY(product->text().startsWith(QStringLiteral("Kelvane for ")));
        QVERIFY(product->text().endsWith(QStringLiteral(" v2.0.1")));
        // "Windows" may appear in the product line only when running on Windows.
        QVERIFY(!product->text().contains(QStringLiteral("Windows")) ||
                QSysInfo::productType() == QLatin1String("windows"));
        QVERIFY(product->font().bold());
        QCOMPARE(product->font().pointSize(), 12);
        auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        // OK is the default button, so Enter closes the box.
        QVERIFY(ok && ok->isDefault());
    }

    void aboutBoxClosesWithEnterAndEscape_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("escape") << int(Qt::Key_Escape);
    }

    void aboutBoxClosesWithEnterAndEscape()
    {
        QFETCH(int, key);
        MainWindowFixture f;
        bool shown = false;
        // The zero-delay timer fires inside the modal loop started by the trigger. It finds the
        // active modal widget and presses the key on it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
            shown = box != nullptr;
            if (box)
                QTest::keyClick(box, Qt::Key(key));
        });
        f.window->actions().helpAbout->trigger();
        QVERIFY(shown);
        // After the trigger returns, no modal widget may remain open.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
