/*
 * Checks find next, replace and replace all on an editor from test::makeEditor, both called
 * directly and through the Find and Replace dialogs' buttons. Message boxes go through
 * ScriptedDialogs: a test queues answers or expected messages before acting, then compares the
 * messages shown, and cleanup fails any test for which it recorded problems. Selections are
 * written as (start, length) pairs, the form editor.select takes and selectionOf returns. They are
 * counted in QString units, so a character outside the basic plane takes two. Dialog widgets are
 * reached by object name through child.
 */
#include "core/TextEditor.h"
#include "search/EditorSearch.h"
#include "search/FindDialog.h"
#include "search/ReplaceDialog.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kelvane;
using kelvane::test::ScriptedDialogs;

namespace {
// Turns the editor's start and end into start and length, so a selection from 8 to 11 compares
// equal to Selection{8, 3}.
QPair<int, int> selectionOf(const TextEditor& editor)
{
    return {editor.selectionStart(), editor.selectionEnd() - editor.selectionStart()};
}

// Looks up a dialog widget by object name; a missing name stops the whole run with qFatal instead
// of dereferencing null.
template <typename T> T& child(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return *widget;
}

// The wrap question and the not-found notice, as the rows list them among the expected messages.
const QString wrapQuestion = QStringLiteral("reached end of file, continue from beginning?");
const QString notFound = QStringLiteral("text not found");
} // namespace

using Answers = QList<Button>;
using Selection = QPair<int, int>;

// One ScriptedDialogs is shared by all tests; init clears it, and most tests clear it again before
// scripting it.
class TestFindReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dialogs.clear(); }
    // Runs after each test: any problem the scripted dialogs recorded fails it, with every problem
    // in the failure text.
    void cleanup()
    {
        QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
    }
    void findNext_data();
    void findNext();
    void wrapQuestionAndNotFoundBoxes();
    void findDialogPressesMoveOn();
    void replace_data();
    void replace();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStep();
    void replaceAllOfALargeText_data();
    void replaceAllOfALargeText();
    void findDialogLayout();
    void replaceDialogLayoutAndEnabling();
    void cancelHidesAndKeepsTexts();

private:
    ScriptedDialogs m_dialogs;
};

// Traced on "one two One" with case ignored: from the caret at 1, the next "one" is at 8. A
// selection {0, 3} equal to the find text is skipped, so that search also ends at 8. But {8, 3}
// holds "One", which differs in case from "one", so the search starts at it and finds it again.
void TestFindReplace::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Selection>("before");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<Selection>("after");

    const QString text = QStringLiteral("one two One");
    QTest::newRow("from the caret") << text << Selection{1, 0} << "one" << false << Answers{} << QStringList{}
                                    << Selection{8, 3};
    QTest::newRow("selection equal to the find text moves on")
        << text << Selection{0, 3} << "one" << false << Answers{} << QStringList{} << Selection{8, 3};
    QTest::newRow("selection differing in case is found again")
        << text << Selection{8, 3} << "one" << false << Answers{} << QStringList{} << Selection{8, 3};
    QTest::newRow("abc finds ABC") << "x ABC" << Selection{0, 0} << "abc" << false << Answers{}
                                   << QStringList{} << Selection{2, 3};
    // The caret at 11 is the end of the text, so the wrap question is asked. Yes finds "two" at 4,
    // while No leaves the caret where it was.
    QTest::newRow("end reached, Yes searches from the top")
        << text << Selection{11, 0} << "two" << false << Answers{Button::Yes} << QStringList{wrapQuestion}
        << Selection{4, 3};
    QTest::newRow("end reached, No stops")
        << text << Selection{11, 0} << "two" << false << Answers{Button::No} << QStringList{wrapQuestion}
        << Selection{11, 0};
    // After Yes the whole text is searched in vain, the not-found notice follows, and the caret
    // stays where it was.
    QTest::newRow("missing, Yes then not found")
        << text << Selection{2, 0} << "three" << false << Answers{Button::Yes}
        << QStringList{wrapQuestion, notFound} << Selection{2, 0};
    QTest::newRow("match case skips other cases")
        << text << Selection{1, 0} << "One" << true << Answers{} << QStringList{} << Selection{8, 3};
    QTest::newRow("empty find text does nothing")
        << text << Selection{2, 0} << "" << false << Answers{} << QStringList{} << Selection{2, 0};
    // Positions count characters, whatever their size in the editor's bytes.
    QTest::newRow("after wide characters") << QStringLiteral("é€\nbuoy é€ Buoy") << Selection{4, 0} << "buoy"
                                           << false << Answers{} << QStringList{} << Selection{11, 4};
    // The clef takes two QString units, 0 and 1, and the space is 2, so x is found at 3.
    QTest::newRow("after a character of two halves")
        << QString::fromUcs4(U"\U0001D11E x") << Selection{0, 0} << "x" << false << Answers{} << QStringList{}
        << Selection{3, 1};
}

// Answers are queued in the order the questions will come. The not-found notice is expected by its
// text only in rows that list it. The messages shown are then compared, in order, with the row's
// list.
void TestFindReplace::findNext()
{
    QFETCH(QString, text);
    QFETCH(Selection, before);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(Answers, answers);
    QFETCH(QStringList, messages);
    QFETCH(Selection, after);

    m_dialogs.clear();
    for (Button b : answers)
        m_dialogs.answer(b);
    if (messages.contains(notFound))
        m_dialogs.expectMessage(QStringLiteral("Kelvane"), notFound);
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    editor.setText(text);
    editor.select(before.first, before.second);

    kelvane::findNext(editor, m_dialogs, what, FindOptions{matchCase, false});

    QCOMPARE(m_dialogs.messages(), messages);
    QCOMPARE(selectionOf(editor), after);
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
}

// "x" is not in "abc", so both boxes appear: the wrap question, answered Yes by the script, then
// the not-found notice. The test checks each box's title, icon and buttons.
void TestFindReplace::wrapQuestionAndNotFoundBoxes()
{
    m_dialogs.clear();
    m_dialogs.expectMessage(QStringLiteral("Kelvane"), wrapQuestion, Button::Yes)
        .expectMessage(QStringLiteral("Kelvane"), notFound);
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    editor.setText(QStringLiteral("abc"));
    kelvane::findNext(editor, m_dialogs, QStringLiteral("x"), FindOptions{});

    QCOMPARE(m_dialogs.shown().size(), 2);
    const MessageSpec question = m_dialogs.shown().at(0).message;
    QCOMPARE(question.title, QStringLiteral("Kelvane"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No}));
    const MessageSpec info = m_dialogs.shown().at(1).message;
    QCOMPARE(info.title, QStringLiteral("Kelvane"));
    QCOMPARE(info.icon, MessageIcon::Information);
    QCOMPARE(info.buttons, QList<Button>{Button::Ok});
}

// The first press finds "buoy" at 0. The second moves past the matching selection to "BUOY" at 5,
// since case is ignored. The third stays there, so the "buoy" at 10 is never reached.
void TestFindReplace::findDialogPressesMoveOn()
{
    m_dialogs.clear();
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    editor.setText(QStringLiteral("buoy\nBUOY\nbuoy"));
    FindDialog dialog(editor, m_dialogs);
    child<QLineEdit>(dialog, "txtFind").setText(QStringLiteral("buoy"));
    auto& press = child<QPushButton>(dialog, "cmdFindNext");

    press.click();
    QCOMPARE(selectionOf(editor), Selection(0, 4));
    press.click();
    QCOMPARE(selectionOf(editor), Selection(5, 4));
    press.click(); // BUOY differs in case: found again
    QCOMPARE(selectionOf(editor), Selection(5, 4));
    QVERIFY(m_dialogs.messages().isEmpty());
}

// Traced: with the caret at 0 in "a cat", Replace first finds "cat" at 2 and replaces it, leaving
// the caret at 5. A selection is replaced without checking that it holds the find text. With
// nothing found, the replacement goes in at the caret, so "abc" with caret 1 becomes "aQbc" with
// caret 2.
void TestFindReplace::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Selection>("before");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");

    QTest::newRow("nothing selected: finds, then replaces")
        << "a cat" << Selection{0, 0} << "cat"
        << "dog" << Answers{} << QStringList{} << "a dog" << 5;
    QTest::newRow("the selection is replaced whatever it holds")
        << "abc xyz" << Selection{4, 3} << "abc"
        << "Q" << Answers{} << QStringList{} << "abc Q" << 5;
    // The selection {2, 3} stays, so its end, 5, is the caret the row checks.
    QTest::newRow("empty replacement replaces nothing") << "a cat" << Selection{2, 3} << "cat"
                                                        << "" << Answers{} << QStringList{} << "a cat" << 5;
    QTest::newRow("not found, No: inserted at the caret")
        << "abc" << Selection{1, 0} << "zzz"
        << "Q" << Answers{Button::No} << QStringList{wrapQuestion} << "aQbc" << 2;
    QTest::newRow("not found at all: inserted at the caret")
        << "abc" << Selection{3, 0} << "zzz"
        << "Q" << Answers{Button::Yes} << QStringList{wrapQuestion, notFound} << "abcQ" << 4;
    // é and € each count one, so "cat" at 3 becomes "dög" ending at 6.
    QTest::newRow("after wide characters")
        << QStringLiteral("é€ cat") << Selection{0, 0} << "cat"
        << "dög" << Answers{} << QStringList{} << QStringLiteral("é€ dög") << 6;
}

// Drives the dialog's Replace button; the caret checked is the selection's end after the press.
void TestFindReplace::replace()
{
    QFETCH(QString, text);
    QFETCH(Selection, before);
    QFETCH(QString, what);
    QFETCH(QString, replacement);
    QFETCH(Answers, answers);
    QFETCH(QStringList, messages);
    QFETCH(QString, result);
    QFETCH(int, caret);

    m_dialogs.clear();
    for (Button b : answers)
        m_dialogs.answer(b);
    if (messages.contains(notFound))
        m_dialogs.expectMessage(QStringLiteral("Kelvane"), notFound);
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    editor.setText(text);
    editor.select(before.first, before.second);
    ReplaceDialog dialog(editor, m_dialogs);
    child<QLineEdit>(dialog, "txtFind").setText(what);
    child<QLineEdit>(dialog, "txtReplace").setText(replacement);

    child<QPushButton>(dialog, "cmdReplace").click();

    QCOMPARE(editor.text(), result);
    QCOMPARE(m_dialogs.messages(), messages);
    QCOMPARE(editor.selectionEnd(), caret);
    QVERIFY(m_dialogs.problems().isEmpty());
}

// Each row sets whole word and match case itself. With both on, "cat" in "cat Cat catch\ncat"
// matches only the first and last words: Cat differs in case, and catch is longer. Replacement
// text is not searched again: "aaaa" with a to aa gives 4 matches and 8 letters, and "ab ab" with
// abab gives 2.
void TestFindReplace::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");

    QTest::newRow("initial options: cat finds neither Cat nor catch")
        << "cat Cat catch\ncat"
        << "cat"
        << "dog" << true << true << "dog Cat catch\ndog"
        << "found 2 matches";
    QTest::newRow("a to aa replaces all four") << "aaaa"
                                               << "a"
                                               << "aa" << false << false << "aaaaaaaa"
                                               << "found 4 matches";
    QTest::newRow("empty replacement deletes every match") << "x = 1;\ny = 2;"
                                                           << ";"
                                                           << "" << false << false << "x = 1\ny = 2"
                                                           << "found 2 matches";
    // Whole word still matches a ";" that touches the x before it, so both semicolons count.
    QTest::newRow("whole-word punctuation touching a word") << "x; y ;"
                                                            << ";"
                                                            << "," << true << false << "x, y ,"
                                                            << "found 2 matches";
    QTest::newRow("one match") << "one two"
                               << "TWO"
                               << "2" << true << false << "one 2"
                               << "found 1 matches";
    QTest::newRow("no match") << "one two"
                              << "three"
                              << "3" << false << false << "one two" << notFound;
    QTest::newRow("wide characters around the matches")
        << QStringLiteral("é cat €\ncat ") + QString::fromUcs4(U"\U0001D11E") << "cat"
        << "dög" << true << true << QStringLiteral("é dög €\ndög ") + QString::fromUcs4(U"\U0001D11E")
        << "found 2 matches";
    // Letters that fold to others when case is ignored: the Kelvin sign is a K, Ö an ö.
    QTest::newRow("case ignored: the Kelvin sign") << QStringLiteral("\u212Aelvin kelvin") << "KELVIN"
                                                   << "K" << false << false << "K K"
                                                   << "found 2 matches";
    // With whole word on and case ignored, "dög" matches both "Dög" and "DÖG".
    QTest::newRow("case ignored beyond ASCII")
        << QStringLiteral("D\u00f6g D\u00d6G") << QStringLiteral("d\u00f6g") << "cat" << true << false
        << "cat cat"
        << "found 2 matches";
    QTest::newRow("replacement holding the find text ends") << "ab ab"
                                                            << "ab"
                                                            << "abab" << true << true << "abab abab"
                                                            << "found 2 matches";
}

// The checkboxes are set in every row because both start checked. The one expected message is
// given before the press and is then checked to be an information box titled Kelvane.
void TestFindReplace::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, replacement);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QString, result);
    QFETCH(QString, message);

    m_dialogs.clear();
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    editor.setText(text);
    ReplaceDialog dialog(editor, m_dialogs);
    child<QLineEdit>(dialog, "txtFind").setText(what);
    child<QLineEdit>(dialog, "txtReplace").setText(replacement);
    child<QCheckBox>(dialog, "chkWhole").setChecked(wholeWord);
    child<QCheckBox>(dialog, "chkCase").setChecked(matchCase);

    m_dialogs.expectMessage(QStringLiteral("Kelvane"), message);
    child<QPushButton>(dialog, "cmdAll").click();

    QCOMPARE(editor.text(), result);
    QCOMPARE(m_dialogs.messages(), QStringList{message});
    QCOMPARE(m_dialogs.shown().at(0).message.icon, MessageIcon::Information);
    QCOMPARE(m_dialogs.shown().at(0).message.title, QStringLiteral("Kelvane"));
}

// The caret at 29 is after the third "anchor": "keep\n" is 5 and each "anchor n\n" is 9, so 5 + 9
// + 9 + 6 = 29. One undo restores the text and leaves nothing more to undo, so the three
// replacements form one step.
void TestFindReplace::replaceAllIsOneUndoStep()
{
    m_dialogs.clear();
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    const QString text = QStringLiteral("keep\nbuoy 1\nbuoy 2\nbuoy 3\nkeep");
    editor.setText(text);
    QSignalSpy changes(&editor, &TextEditor::contentsChanged);
    m_dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("found 3 matches"));

    QCOMPARE(kelvane::replaceAll(editor, m_dialogs, QStringLiteral("buoy"), QStringLiteral("anchor"),
                                 FindOptions{}),
             3);
    QCOMPARE(editor.text(), QStringLiteral("keep\nanchor 1\nanchor 2\nanchor 3\nkeep"));
    // contentsChanged was emitted at least once for the replacement.
    QVERIFY(!changes.isEmpty());
    // The caret stands after the last replacement with nothing selected.
    QVERIFY(!editor.hasSelection());
    QCOMPARE(editor.selectionEnd(), 29);

    editor.undo();
    QCOMPARE(editor.text(), text);
    QVERIFY(!editor.canUndo());
}

// A text of several megabytes is replaced a piece at a time: every match of every piece, the text between
// them kept, and still one undo step with the caret after the last replacement.
void TestFindReplace::replaceAllOfALargeText_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::newRow("longer") << QStringLiteral("finish");
    QTest::newRow("shorter") << QStringLiteral("e");
    QTest::newRow("none") << QString();
}

void TestFindReplace::replaceAllOfALargeText()
{
    QFETCH(QString, replacement);
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    QString text;
    QString expected;
    int count = 0;
    // Lines are added until the text reaches 5,000,000 QString units. Each line holds three
    // whole-word "end" matches, so count grows by 3 per line, and "endless" is never matched with
    // whole word on.
    for (int i = 0; text.size() < 5'000'000; ++i) {
        // Matches next to each other, and a word that holds the find text but is no match.
        const QString line = QStringLiteral("L\u00e4nge %1 end endless end,end\n").arg(i);
        text += line;
        expected += QStringLiteral("L\u00e4nge %1 %2 endless %2,%2\n").arg(i).arg(replacement);
        count += 3;
    }
    editor.setText(text);
    const QString message = QStringLiteral("found %1 matches").arg(count);
    m_dialogs.expectMessage(QStringLiteral("Kelvane"), message);

    QCOMPARE(
        kelvane::replaceAll(editor, m_dialogs, QStringLiteral("end"), replacement, FindOptions{true, true}),
        count);
    QVERIFY(editor.text() == expected);
    QCOMPARE(m_dialogs.messages(), QStringList{message});
    QVERIFY(!editor.hasSelection());
    // The last line ends in ",%2\n", so only the newline follows its last replacement. That puts
    // the caret at expected.size() - 1 for every replacement, the empty one included.
    QCOMPARE(editor.selectionEnd(), expected.size() - 1);

    editor.undo();
    QVERIFY(editor.text() == text);
    QVERIFY(!editor.canUndo());
}

// Checks the Find dialog's object names, its captions with their & accelerators, the label's
// buddy, and that the find text starts empty.
void TestFindReplace::findDialogLayout()
{
    m_dialogs.clear();
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    FindDialog dialog(editor, m_dialogs);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmFind"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
    auto& label = child<QLabel>(dialog, "Label1");
    QCOMPARE(label.text(), QStringLiteral("Fi&nd what:"));
    QCOMPARE(label.buddy(), &child<QLineEdit>(dialog, "txtFind"));
    QVERIFY(child<QLineEdit>(dialog, "txtFind").text().isEmpty());
    QCOMPARE(child<QPushButton>(dialog, "cmdFindNext").text(), QStringLiteral("&Find Next"));
    QCOMPARE(child<QPushButton>(dialog, "cmdCancel").text(), QStringLiteral("Cancel"));
}

void TestFindReplace::replaceDialogLayoutAndEnabling()
{
    m_dialogs.clear();
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    ReplaceDialog dialog(editor, m_dialogs);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmReplace"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Replace"));
    auto& find = child<QLineEdit>(dialog, "txtFind");
    auto& replacement = child<QLineEdit>(dialog, "txtReplace");
    QCOMPARE(child<QLabel>(dialog, "Label1").text(), QStringLiteral("Fi&nd what:"));
    QCOMPARE(child<QLabel>(dialog, "Label1").buddy(), &find);
    QCOMPARE(child<QLabel>(dialog, "Label2").text(), QStringLiteral("Re&place with:"));
    QCOMPARE(child<QLabel>(dialog, "Label2").buddy(), &replacement);
    QVERIFY(find.text().isEmpty() && replacement.text().isEmpty());
    auto& whole = child<QCheckBox>(dialog, "chkWhole");
    auto& matchCase = child<QCheckBox>(dialog, "chkCase");
    QCOMPARE(whole.text(), QStringLiteral("Match &whole word only"));
    QCOMPARE(matchCase.text(), QStringLiteral("Match &case"));
    QVERIFY(whole.isChecked() && matchCase.isChecked());

    const QList<std::pair<const char*, QString>> buttons = {{"cmdNext", QStringLiteral("&Find Next")},
                                                            {"cmdReplace", QStringLiteral("&Replace")},
                                                            {"cmdAll", QStringLiteral("Replace &All")}};
    for (const auto& [name, caption] : buttons) {
        QCOMPARE(child<QPushButton>(dialog, name).text(), caption);
        QVERIFY(!child<QPushButton>(dialog, name).isEnabled());
    }
    QCOMPARE(child<QPushButton>(dialog, "cmdCancel").text(), QStringLiteral("Cl&ose"));

    // The three action buttons follow the find text: disabled while it is empty, enabled as soon
    // as it holds anything, and disabled again once it is cleared.
    find.setText(QStringLiteral("x"));
    for (const auto& [name, caption] : buttons)
        QVERIFY(child<QPushButton>(dialog, name).isEnabled());
    find.clear();
    for (const auto& [name, caption] : buttons)
        QVERIFY(!child<QPushButton>(dialog, name).isEnabled());

    const QStringList order = {QStringLiteral("txtFind"),  QStringLiteral("txtReplace"),
                               QStringLiteral("chkWhole"), QStringLiteral("chkCase"),
                               QStringLiteral("cmdNext"),  QStringLiteral("cmdReplace"),
                               QStringLiteral("cmdAll"),   QStringLiteral("cmdCancel")};
    // Tab order: starting from txtFind, each next widget in the focus chain that can take focus
    // must carry the next name. Labels are skipped, as they take no focus.
    QWidget* widget = &find;
    for (const QString& name : order.mid(1)) {
        // A do-while, so at least one step is taken from the current widget before its policy is
        // tested.
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus);
        QCOMPARE(widget->objectName(), name);
    }
}

// Cancel only hides a dialog. Shown again, the Replace dialog keeps its find text and the
// unchecked case option, and the Find dialog keeps its find text.
void TestFindReplace::cancelHidesAndKeepsTexts()
{
    m_dialogs.clear();
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& editor = *held;
    ReplaceDialog dialog(editor, m_dialogs);
    dialog.show();
    child<QLineEdit>(dialog, "txtFind").setText(QStringLiteral("a"));
    child<QCheckBox>(dialog, "chkCase").setChecked(false);
    child<QPushButton>(dialog, "cmdCancel").click();
    QVERIFY(dialog.isHidden());
    dialog.show();
    QCOMPARE(child<QLineEdit>(dialog, "txtFind").text(), QStringLiteral("a"));
    QVERIFY(!child<QCheckBox>(dialog, "chkCase").isChecked());

    FindDialog find(editor, m_dialogs);
    find.show();
    child<QLineEdit>(find, "txtFind").setText(QStringLiteral("b"));
    child<QPushButton>(find, "cmdCancel").click();
    QVERIFY(find.isHidden());
    QCOMPARE(child<QLineEdit>(find, "txtFind").text(), QStringLiteral("b"));
}

// QTEST_MAIN is used rather than the GUI-less form, since the dialogs are widgets and need a
// QApplication.
QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
