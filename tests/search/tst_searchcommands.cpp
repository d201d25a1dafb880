/*
 * Drives the main window's Edit and Help actions through a fresh MainWindowFixture per test and
 * checks what the search commands do: which dialogs they create, hide, reuse or discard, which
 * find text Find Next reads, and which window each message box is shown over. Dialogs are looked
 * up by object name among the window's children. f.dialogs is primed with expected messages or
 * answers before the click that raises them, and afterwards reports the boxes shown, their
 * messages, their parent windows and any problems.
 */
#include "app/MainActions.h"
#include "app/MainWindowFixture.h"
#include "search/FindDialog.h"
#include "search/ReplaceDialog.h"
#include "search/TextSearch.h"
#include "support/TestEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace kelvane;
using kelvane::test::MainWindowFixture;

// The Edit menu's search commands in the main window.
class TestSearchCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findNextNeedsNoDialog();
    void findNextUsesTheFindDialogOnly();
    void closeBoxDiscards_data();
    void closeBoxDiscards();
    void replaceAllMarksTheProblemChanged();
    void keywordHelpFromTheMenu();
    void boxesGoOverTheWindowOfTheCommand();
};

namespace {
// Returns null when the window holds no child of type T with that name, which lets a test assert
// that a dialog was never made.
template <typename T> T* dialogOf(MainWindowFixture& f, const char* name)
{
    return f.window->findChild<T*>(QLatin1String(name));
}

// The result is a reference, so the caller must pass a dialog that holds a QLineEdit named
// txtFind; Find and Replace dialogs both do.
QLineEdit& findField(QWidget& dialog)
{
    return *dialog.findChild<QLineEdit*>(QStringLiteral("txtFind"));
}
} // namespace

void TestSearchCommands::findNextNeedsNoDialog()
{
    MainWindowFixture f;
    f.editor().setText(QStringLiteral("one buoy two buoy"));
    f.window->actions().searchFindNext->trigger();
    QVERIFY(!dialogOf<FindDialog>(f, "frmFind")); // Find Next owns its text: no dialog is made to read it
    QVERIFY(f.dialogs.shown().isEmpty());         // an empty find text does nothing

    f.window->actions().searchFind->trigger();
    auto* find = dialogOf<FindDialog>(f, "frmFind");
    QVERIFY(find && find->isVisible());
    findField(*find).setText(QStringLiteral("buoy"));
    find->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QVERIFY(find->isHidden());
    // "one buoy two buoy" has matches at 4 and 13, so two presses reach the second one, using the
    // text of the hidden, cancelled dialog.
    f.window->actions().searchFindNext->trigger();
    f.window->actions().searchFindNext->trigger();
    QCOMPARE(f.editor().selectionStart(), 13);
    QVERIFY(find->isHidden());

    f.window->actions().searchFind->trigger();
    // Showing Find again brings back the same object, with the text typed before Cancel.
    QCOMPARE(dialogOf<FindDialog>(f, "frmFind"), find);
    QCOMPARE(findField(*find).text(), QStringLiteral("buoy"));

    // The close box discards the dialog and its text: Find Next then has nothing to find.
    QPointer<FindDialog> closed = find;
    QVERIFY(find->close());
    // close() only schedules the deletion, so the test waits until the QPointer reads null.
    QTRY_VERIFY(!closed);
    // Clearing the selection first means any match Find Next made would show up as a selection.
    f.editor().select(0, 0);
    f.window->actions().searchFindNext->trigger();
    QVERIFY(!f.editor().hasSelection());
    QVERIFY(f.dialogs.problems().isEmpty());
}

void TestSearchCommands::findNextUsesTheFindDialogOnly()
{
    MainWindowFixture f;
    f.editor().setText(QStringLiteral("anchor buoy"));
    f.window->actions().searchReplace->trigger();
    auto* replace = dialogOf<ReplaceDialog>(f, "frmReplace");
    QVERIFY(replace && replace->isVisible());
    findField(*replace).setText(QStringLiteral("buoy"));

    // "buoy" sits in the Replace dialog's field and in the text, so an empty selection here shows
    // Find Next ignored that field.
    f.window->actions().searchFindNext->trigger();
    QVERIFY(!f.editor().hasSelection());
    QVERIFY(f.dialogs.shown().isEmpty());
}

void TestSearchCommands::closeBoxDiscards_data()
{
    // Each row runs the same lifecycle check, once for the Find dialog and once for the Replace
    // dialog.
    QTest::addColumn<bool>("replace");
    QTest::newRow("Find") << false;
    QTest::newRow("Replace") << true;
}

void TestSearchCommands::closeBoxDiscards()
{
    QFETCH(bool, replace);
    MainWindowFixture f;
    QAction* show = replace ? f.window->actions().searchReplace : f.window->actions().searchFind;
    const char* name = replace ? "frmReplace" : "frmFind";

    show->trigger();
    QPointer<QDialog> first = dialogOf<QDialog>(f, name);
    QVERIFY(first && first->isVisible());
    findField(*first).setText(QStringLiteral("buoy"));

    first->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QVERIFY(first->isHidden());
    show->trigger();
    QCOMPARE(findField(*first).text(), QStringLiteral("buoy"));

    QVERIFY(first->close());
    show->trigger(); // at once, before the old dialog's deletion has run
    // The trigger made before the deletion ran must still yield a new dialog with an empty field,
    // not the one being deleted.
    QTRY_VERIFY(!first);
    auto* second = dialogOf<QDialog>(f, name);
    QVERIFY(second && second->isVisible());
    QVERIFY(findField(*second).text().isEmpty());
}

void TestSearchCommands::replaceAllMarksTheProblemChanged()
{
    MainWindowFixture f;
    f.editor().setText(QStringLiteral("buoy buoy"));
    // Clearing the flag first means only Replace All can have set it again.
    f.document().setTextChanged(false);
    f.window->actions().searchReplace->trigger();
    auto* replace = dialogOf<ReplaceDialog>(f, "frmReplace");
    findField(*replace).setText(QStringLiteral("buoy"));
    replace->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(QStringLiteral("anchor"));

    // The message box opens during the click, so its expectation is set before it.
    f.dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("found 2 matches"));
    replace->findChild<QPushButton*>(QStringLiteral("cmdAll"))->click();
    QCOMPARE(f.editor().text(), QStringLiteral("anchor anchor"));
    QVERIFY(f.document().textChanged());
    QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("found 2 matches")});
}

void TestSearchCommands::keywordHelpFromTheMenu()
{
    MainWindowFixture f;
    f.write(QStringLiteral("keyword.clp"), QByteArrayLiteral("manual\r\n:buoy a float\r\n"));
    // libDir is set to the fixture directory, ending in '/', where keyword.clp was just written.
    f.settings.write(Settings::files, Settings::libDir, f.dir.path() + QLatin1Char('/'));
    f.editor().setText(QStringLiteral("buoy = 2"));
    // The selection spans all of "buoy = 2", yet the ':buoy' line of the help text is what ends up
    // selected.
    f.editor().select(0, 8);

    f.window->actions().helpKeyword->trigger();
    auto* help = f.window->findChild<QWidget*>(QStringLiteral("frmHelp"));
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Keyword Help"));
    TextEditor* text = test::findEditor(*help, QStringLiteral("txtHelp"));
    QVERIFY(text);
    QCOMPARE(text->selectedText(), QStringLiteral(":buoy"));
    QVERIFY(f.dialogs.shown().isEmpty());
}

// The question at the end of the text and the "text not found" after it go over the window whose button
// or menu item started the search, so the focus comes back there after each.
void TestSearchCommands::boxesGoOverTheWindowOfTheCommand()
{
    MainWindowFixture f;
    f.editor().setText(QStringLiteral("anchor"));
    f.window->actions().searchFind->trigger();
    auto* find = dialogOf<FindDialog>(f, "frmFind");
    findField(*find).setText(QStringLiteral("buoy"));
    // Yes answers the wrap-around question, and the search from the start then reports "text not
    // found".
    f.dialogs.answer(Button::Yes).expectMessage(QStringLiteral("Kelvane"), QStringLiteral("text not found"));
    find->findChild<QPushButton*>(QStringLiteral("cmdFindNext"))->click();
    QCOMPARE(f.dialogs.messages(),
             (QStringList{QStringLiteral("reached end of file, continue from beginning?"),
                          QStringLiteral("text not found")}));
    QCOMPARE(f.dialogs.windows(), (QList<QWidget*>{find, find}));

    // Find Next from the menu is the main window's command, the Find dialog shown or not.
    f.dialogs.clear();
    f.dialogs.answer(Button::Yes).expectMessage(QStringLiteral("Kelvane"), QStringLiteral("text not found"));
    f.window->actions().searchFindNext->trigger();
    QCOMPARE(f.dialogs.windows(), (QList<QWidget*>{f.window.get(), f.window.get()}));

    f.window->actions().searchReplace->trigger();
    auto* replace = dialogOf<ReplaceDialog>(f, "frmReplace");
    findField(*replace).setText(QStringLiteral("buoy"));
    f.dialogs.clear();
    // With no match, Replace All shows only "text not found", with no wrap-around question.
    f.dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("text not found"));
    replace->findChild<QPushButton*>(QStringLiteral("cmdAll"))->click();
    QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("text not found")});
    QCOMPARE(f.dialogs.windows(), QList<QWidget*>{replace});
    QVERIFY(f.dialogs.problems().isEmpty());
}

QTEST_MAIN(TestSearchCommands)
#include "tst_searchcommands.moc"
