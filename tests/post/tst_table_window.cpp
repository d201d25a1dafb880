// The Tabular Results window: saving, printing, the clipboard, closing and resizing.
#include "post/TableWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kelvane;
using kelvane::test::fileBytes;
using kelvane::test::ScriptedDialogs;
using kelvane::test::ShownDialog;
using kelvane::test::writeBytes;

// Each test runs on a fresh temporary folder, a cleared set of scripted dialogs and a new window,
// all built in init. cleanup then fails the test if the scripted dialogs recorded any problem.
class TableWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menus_data();
    void menus();
    void firstSaveAsksThenSavesWithoutAsking();
    void cancelledSaveAsWritesNothing();
    void saveFailureIsReported();
    void latin1TableIsWrittenBackAsLatin1();
    void printOffersSelectionOnlyWithOne_data();
    void printOffersSelectionOnlyWithOne();
    void clipboard();
    void closingHides();
    void resizeFollowsTheWindow();

private:
    // Replaced in init, so each test saves into its own empty folder. QTemporaryDir removes the
    // previous folder when the old object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Answers the file, print and message dialogs in place of the user and records what was shown
    // and over which window. Cleared in init so that answers queued by one test never reach the
    // next.
    ScriptedDialogs m_dialogs;
    // Reset in cleanup before the dialog problems are read, so the check runs after the window is
    // gone.
    std::unique_ptr<TableWindow> m_window;
};

void TableWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs.clear();
    m_window = std::make_unique<TableWindow>(m_dialogs, test::editorFactory());
    // The starting table has three CRLF lines and no final line end. The saved bytes gain a
    // closing CRLF, and text() returns the same lines with \n, as the later tests show.
    m_window->setTable(QByteArray("node  T\r\n1  0.5\r\n2  1.0"));
}

void TableWindowTest::cleanup()
{
    m_window.reset();
    // Any problem the scripted dialogs recorded fails the test, with the problems joined one per
    // line in the failure message.
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

// One row per menu action: object name, caption with its & mnemonic, and shortcut. An empty
// QKeySequence means the action must have no shortcut, as for Print Setup and Close.
void TableWindowTest::menus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("Save") << "mnuFileSave"
                          << "&Save" << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("Save As") << "mnuFileSaveAs"
                             << "Save &As..." << QKeySequence(QStringLiteral("Ctrl+A"));
    QTest::newRow("Print Setup") << "mnuFilePrintSetup"
                                 << "Print Set&up..." << QKeySequence();
    QTest::newRow("Print") << "mnuFilePrint"
                           << "&Print..." << QKeySequence(QStringLiteral("Ctrl+P"));
    QTest::newRow("Close") << "mnuFileClose"
                           << "&Close" << QKeySequence();
    QTest::newRow("Cut") << "mnuEditCut"
                         << "Cu&t" << QKeySequence(QStringLiteral("Ctrl+X"));
    QTest::newRow("Copy") << "mnuEditCopy"
                          << "&Copy" << QKeySequence(QStringLiteral("Ctrl+C"));
    QTest::newRow("Paste") << "mnuEditPaste"
                           << "&Paste" << QKeySequence(QStringLiteral("Ctrl+V"));
}

void TableWindowTest::menus()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    // These window-level checks and the menu-bar checks below repeat for every row.
    QCOMPARE(m_window->objectName(), QStringLiteral("frmTable"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Tabular Results"));
    QCOMPARE(m_window->table().widget().objectName(), QStringLiteral("txtTable"));
    auto* action = m_window->findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    // Enabled even though init selects nothing, so Cut and Copy are not greyed out for an empty
    // selection.
    QVERIFY(action->isEnabled());
    const QList<QAction*> menus = m_window->menuBar()->actions();
    // Exactly two top-level menus, File then Edit, in that order.
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("&File"));
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Edit"));
}

// With no file name known, Save goes through Save As. After that, the chosen name is reused, so a
// second Save shows no dialog.
void TableWindowTest::firstSaveAsksThenSavesWithoutAsking()
{
    const QString name = m_dir->filePath(QStringLiteral("table.txt"));
    m_dialogs.chooseFile(name);
    m_window->save();
    QCOMPARE(m_dialogs.shown().size(), 1);
    const ShownDialog& dialog = m_dialogs.shown().first();
    QCOMPARE(dialog.kind, ShownDialog::Kind::SaveFile);
    QCOMPARE(dialog.file.title, QStringLiteral("Save As"));
    // The filter is description|pattern pairs. Index 1 picks the first pair here (All Files),
    // while the Matlab conversion's 2 picks its second pair, so the index counts from 1.
    QCOMPARE(dialog.file.filter, QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"));
    QCOMPARE(dialog.file.filterIndex, 1);
    QVERIFY(dialog.file.overwritePrompt);
    QCOMPARE(dialog.presetName, QString());
    // The table ended without a line end, and the file ends with exactly one CRLF more than the
    // table.
    QCOMPARE(fileBytes(name), QByteArray("node  T\r\n1  0.5\r\n2  1.0\r\n"));

    // A new tabulation keeps the name; Save overwrites without asking.
    m_window->setTable(QByteArray("second\r\n"));
    m_window->save();
    QCOMPARE(m_dialogs.shown().size(), 1);
    // "second\r\n" becomes "second\r\n\r\n": a CRLF is appended even when the text already ends
    // with one.
    QCOMPARE(fileBytes(name), QByteArray("second\r\n\r\n"));

    // Cancelling Save As still shows the remembered name as the preset and leaves that name in
    // place.
    m_dialogs.cancelFile();
    m_window->saveAs();
    QCOMPARE(m_dialogs.shown().last().presetName, name);
    QCOMPARE(m_window->tableFileName(), name);
}

// Cancelling the first Save stores no name, shows no message and writes nothing to the folder.
void TableWindowTest::cancelledSaveAsWritesNothing()
{
    m_dialogs.cancelFile();
    m_window->save();
    QVERIFY(m_window->tableFileName().isEmpty());
    QVERIFY(m_dialogs.messages().isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TableWindowTest::saveFailureIsReported()
{
    // The folders in this path do not exist, so opening the file for writing fails.
    const QString name = m_dir->filePath(QStringLiteral("no/such/folder/table.txt"));
    m_dialogs.chooseFile(name).expectErrorStart(
        QStringLiteral("error occurred in table menu procedures\nreport code "));
    m_window->saveAs();
    QCOMPARE(m_dialogs.messages().size(), 1);
    QVERIFY2(m_dialogs.messages().first().startsWith(
                 QStringLiteral("error occurred in table menu procedures\nreport code ")),
             qPrintable(m_dialogs.messages().first()));
    QCOMPARE(m_dialogs.shown().last().message.title, QStringLiteral("Error"));
    // Save As and its error both go over the table window: the focus comes back to it after each.
    QCOMPARE(m_dialogs.windows(), (QList<QWidget*>{m_window.get(), m_window.get()}));
}

void TableWindowTest::latin1TableIsWrittenBackAsLatin1()
{
    // Byte 0xE9 alone is not valid UTF-8. The saved file must hold that single byte unchanged, not
    // a two-byte re-encoding.
    m_window->setTable(QByteArray("caf\xe9  1\r\n"));
    const QString name = m_dir->filePath(QStringLiteral("latin.txt"));
    m_dialogs.chooseFile(name);
    m_window->saveAs();
    QCOMPARE(fileBytes(name), QByteArray("caf\xe9  1\r\n\r\n"));
}

// selectionAvailable in the print dialog must follow whether text is selected. selectionOnly is
// the answer the scripted dialog gives.
void TableWindowTest::printOffersSelectionOnlyWithOne_data()
{
    QTest::addColumn<bool>("selection");
    QTest::addColumn<bool>("selectionOnly");
    QTest::newRow("nothing selected") << false << false;
    QTest::newRow("selection, whole text") << true << false;
    QTest::newRow("selection only") << true << true;
}

void TableWindowTest::printOffersSelectionOnlyWithOne()
{
    QFETCH(bool, selection);
    QFETCH(bool, selectionOnly);
    const QString pdf = m_dir->filePath(QStringLiteral("table.pdf"));
    // Printing goes to a PDF in the test folder, so success is checked by the file's %PDF
    // signature.
    m_dialogs.setPdfOutput(pdf);
    if (selection)
        m_window->table().select(0, 4);
    m_dialogs.printAnswer(PrintChoice{selectionOnly});
    m_window->print();
    QCOMPARE(m_dialogs.shown().last().kind, ShownDialog::Kind::Print);
    QCOMPARE(m_dialogs.shown().last().selectionAvailable, selection);
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));

    // The PDF is removed, and a cancelled print (nullopt) must not create it again or show a
    // message.
    QFile::remove(pdf);
    m_dialogs.printAnswer(std::nullopt);
    m_window->print();
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(m_dialogs.messages().isEmpty());
}

void TableWindowTest::clipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("old"));
    // With nothing selected, copy and cut both leave the clipboard empty rather than keeping
    // "old", and the text is unchanged.
    m_window->copy(); // nothing selected
    QCOMPARE(clipboard->text(), QString());
    clipboard->setText(QStringLiteral("old"));
    m_window->cut();
    QCOMPARE(clipboard->text(), QString());
    QCOMPARE(m_window->text(), QStringLiteral("node  T\n1  0.5\n2  1.0"));

    // In "node  T\n1  0.5", offset 6 is 'T'. Five characters from there are T, \n, 1 and two
    // spaces.
    m_window->table().select(6, 5); // "T\n1  " across a line end
    m_window->cut();
    QCOMPARE(clipboard->text(), QStringLiteral("T\n1  "));
    // Removing them joins "node  " with "0.5".
    QCOMPARE(m_window->text(), QStringLiteral("node  0.5\n2  1.0"));
    m_window->table().select(0, 4);
    m_window->copy();
    QCOMPARE(clipboard->text(), QStringLiteral("node"));
    // Pasting "node" over the selected "node" changes nothing visible. The selection is gone and
    // the cursor sits after offset 4, so the next paste inserts there and gives "nodenode".
    m_window->paste(); // replaces the selection
    QCOMPARE(m_window->text(), QStringLiteral("node  0.5\n2  1.0"));
    m_window->paste();
    QCOMPARE(m_window->text(), QStringLiteral("nodenode  0.5\n2  1.0"));
}

void TableWindowTest::closingHides()
{
    m_window->show();
    m_window->close(); // the close box
    QVERIFY(!m_window->isVisible());
    m_window->show();
    m_window->findChild<QAction*>(QStringLiteral("mnuFileClose"))->trigger();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->text(), QStringLiteral("node  T\n1  0.5\n2  1.0"));
}

void TableWindowTest::resizeFollowsTheWindow()
{
    m_window->show();
    m_window->resize(700, 500);
    // QTRY_COMPARE waits because the layout follows the resize only once the events are processed.
    QTRY_COMPARE(m_window->centralWidget()->width(), 700);
    const QWidget* client = m_window->centralWidget();
    // The text and the plot beside it share the area.
    const QRect area = m_window->findChild<QSplitter*>()->geometry();
    QCOMPARE(area.topLeft(), QPoint(0, 0));
    const int gap = client->width() - area.width();
    QVERIFY(gap > 0 && gap < 5); // 24 twips
    // The splitter sits at the client's top left and leaves the same small margin on the right and
    // at the bottom.
    QCOMPARE(client->height() - area.height(), gap);
}

QTEST_MAIN(TableWindowTest)
#include "tst_table_window.moc"
