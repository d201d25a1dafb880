// What a screen reader gets from the text editor: offsets and lengths in characters whatever the text holds
// and however it got there, word and line answers equal to those of the whole text, and every change told
// as an insertion, a removal or a replacement with its place and text.
#include "core/TextEditor.h"
#include "core/TextFile.h"
#include "editor/EditorAccessible.h"
#include "editor/TextBoundaries.h"
#include "support/TestEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>

using namespace kelvane;

namespace {

using Steps = std::function<void(TextEditor&)>;
using Found = QPair<int, int>;

// U+1F600 lies beyond the first plane, so it takes two UTF-16 units and four UTF-8 bytes; the
// surrogate-pair rows rely on this.
const QString emoji = QString::fromUcs4(U"\U0001F600");

// Unlike QTest::keyClicks, which sends one event per character, this delivers both halves of a
// surrogate pair in one event.
void type(TextEditor& editor, const QString& text)
{
    // As a keyboard layout or an input method delivers it: one key event with the whole text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&editor.widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&editor.widget(), &release);
}

// The text goes through setFileText with its detected encoding, the way an opened file does,
// rather than through setText.
void openFile(TextEditor& editor, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    editor.setFileText(bytes, encodingOf(bytes));
}

// The text events of the editor's widget as a reader's bridge reads them; a text event of another class than
// its type promises (what made the bridge read garbage) is recorded as such.
QStringList* recordedEvents = nullptr;
const QObject* recordedObject = nullptr;

// Events are ignored while no list is set or when they come from another object than the editor's
// widget. Each kind of text event is written as one line with its position and text.
void recordEvent(QAccessibleEvent& accessibleEvent)
{
    QAccessibleEvent* event = &accessibleEvent;
    if (!recordedEvents || event->object() != recordedObject)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted:
        if (auto* e = dynamic_cast<QAccessibleTextInsertEvent*>(event))
            *recordedEvents << QStringLiteral("insert %1 %2").arg(e->changePosition()).arg(e->textInserted());
        else
            *recordedEvents << QStringLiteral("plain insert");
        break;
    case QAccessible::TextRemoved:
        if (auto* e = dynamic_cast<QAccessibleTextRemoveEvent*>(event))
            *recordedEvents << QStringLiteral("remove %1 %2").arg(e->changePosition()).arg(e->textRemoved());
        else
            *recordedEvents << QStringLiteral("plain remove");
        break;
    case QAccessible::TextUpdated:
        if (auto* e = dynamic_cast<QAccessibleTextUpdateEvent*>(event))
            *recordedEvents << QStringLiteral("update %1 %2>%3")
                                   .arg(e->changePosition())
                                   .arg(e->textRemoved(), e->textInserted());
        else
            *recordedEvents << QStringLiteral("plain update");
        break;
    default:
        break;
    }
}

} // namespace

// Registered so that a Steps function can be a QTest data column.
Q_DECLARE_METATYPE(Steps)

class TestEditorAccessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever the text held before and however the present one came, the reader counts characters. The
    // reader's interface is made before the steps, as a reader that stays attached has it.
    void offsetsInCharacters_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("characterAtCaret");

        const auto text = [](const QString& t) { return Steps([t](TextEditor& e) { e.setText(t); }); };
        QTest::newRow("ASCII") << text(QStringLiteral("ab\ncd")) << 3 << QStringLiteral("c");
        // é is one character but two UTF-8 bytes, so the "a" after it is at offset 1.
        QTest::newRow("two-byte character") << text(QStringLiteral("éa")) << 1 << QStringLiteral("a");
        // The emoji starts at offset 1 and takes two characters.
        QTest::newRow("surrogate pair")
            << text(QStringLiteral("a") + emoji + QStringLiteral("b\nc")) << 1 << emoji;
        QTest::newRow("after a surrogate pair")
            << text(QStringLiteral("a") + emoji + QStringLiteral("b\nc")) << 3 << QStringLiteral("b");
        // The second file replaces the first: in "abc\ndef", offset 5 is "e".
        QTest::newRow("non-ASCII file, then an ASCII one") << Steps([](TextEditor& e) {
            openFile(e, QStringLiteral("é€\nx"));
            openFile(e, QStringLiteral("abc\ndef"));
        }) << 5 << QStringLiteral("e");
        // In "é€\nx", é is at 0, € at 1, the line feed at 2 and x at 3.
        QTest::newRow("ASCII file, then a non-ASCII one") << Steps([](TextEditor& e) {
            openFile(e, QStringLiteral("abc\ndef"));
            openFile(e, QStringLiteral("é€\nx"));
        }) << 3 << QStringLiteral("x");
        // Traced: typing é at offset 1 gives "aéb\ncd", and the emoji follows é at offsets 2 and
        // 3. That leaves b at 4 and the line feed at 5.
        QTest::newRow("typed into an ASCII text") << Steps([](TextEditor& e) {
            e.setText(QStringLiteral("ab\ncd"));
            e.select(1, 0);
            type(e, QStringLiteral("é"));
            type(e, emoji);
        }) << 5 << QStringLiteral("\n");
        // Undo removes the inserted text, leaving "ab\ncd" with c at 3.
        QTest::newRow("wide text undone") << Steps([](TextEditor& e) {
            e.setText(QStringLiteral("ab\ncd"));
            e.select(1, 0);
            e.replaceSelection(emoji + QStringLiteral("é"));
            e.undo();
        }) << 3 << QStringLiteral("c");
        // replaceRange(1, 3) removes é and both halves of the emoji; after undo the line feed is
        // at 4 again.
        QTest::newRow("removal of a wide text undone") << Steps([](TextEditor& e) {
            e.setText(QStringLiteral("aé") + emoji + QStringLiteral("\nb"));
            e.replaceRange(1, 3, QString());
            e.undo();
        }) << 4 << QStringLiteral("\n");
    }
    void offsetsInCharacters()
    {
        QFETCH(Steps, steps);
        QFETCH(int, caret);
        QFETCH(QString, characterAtCaret);
        QWidget window;
        TextEditor* editor = test::editorFactory()(&window);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor->widget());
        QVERIFY(accessible && accessible->textInterface());
        QAccessibleTextInterface& reader = *accessible->textInterface();
        // The new editor is empty, and the interface is held through all the steps.
        QCOMPARE(reader.characterCount(), 0);

        steps(*editor);
        const QString text = editor->text();
        // Counts and offsets are in UTF-16 units, the same as QString::size.
        QCOMPARE(reader.characterCount(), text.size());
        QCOMPARE(reader.text(0, reader.characterCount()), text);
        editor->select(caret, 0);
        QCOMPARE(reader.cursorPosition(), caret);
        int start = -1;
        int end = -1;
        // For the emoji the reader returns both units, so end is caret + 2.
        QCOMPARE(reader.textAtOffset(caret, QAccessible::CharBoundary, &start, &end), characterAtCaret);
        QCOMPARE(start, caret);
        QCOMPARE(end, caret + characterAtCaret.size());
        editor->select(caret, int(characterAtCaret.size()));
        reader.selection(0, &start, &end);
        QCOMPARE(start, caret);
        QCOMPARE(end, caret + characterAtCaret.size());
        // And back: a caret set by the reader lands where the editor counts it.
        reader.setCursorPosition(int(text.size()));
        QCOMPARE(editor->selectionStart(), text.size());
    }

    // The search itself, where Qt's own stops or goes wrong: the end of the text, the start, a pair of
    // surrogates, line ends between two words.
    void textAround_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("boundary");
        QTest::addColumn<QString>("found");
        QTest::addColumn<Found>("range");

        // The side is carried as an int in the data columns and cast back to TextSide in the test.
        const int before = int(TextSide::Before);
        const int at = int(TextSide::At);
        const int after = int(TextSide::After);
        // Offsets: "One" 0-3, "cable" 4-9, the period 9, "Two" 11-14, line feeds 14 and 15,
        // "three" 16-21; the text is 21 long.
        const QString text = QStringLiteral("One cable. Two\n\nthree");
        QTest::newRow("word at") << text << at << 5 << int(QAccessible::WordBoundary) << "cable"
                                 << Found{4, 9};
        // At the end of the text the answer is empty with start and end both 21, not -1 as for an
        // empty text.
        QTest::newRow("word at the end")
            << text << at << 21 << int(QAccessible::WordBoundary) << "" << Found{21, 21};
        QTest::newRow("sentence at the end")
            << text << at << 21 << int(QAccessible::SentenceBoundary) << "" << Found{21, 21};
        // The sentence includes its trailing space, so it runs 0 to 11.
        QTest::newRow("sentence at") << text << at << 1 << int(QAccessible::SentenceBoundary) << "One cable. "
                                     << Found{0, 11};
        // Line ends are words of their own.
        QTest::newRow("word before, across line ends")
            << text << before << 17 << int(QAccessible::WordBoundary) << "\n\n"
            << Found{14, 16};
        QTest::newRow("word after, across line ends")
            << text << after << 12 << int(QAccessible::WordBoundary) << "\n\n"
            << Found{14, 16};
        QTest::newRow("word after the line ends")
            << text << after << 14 << int(QAccessible::WordBoundary) << "three" << Found{16, 21};
        QTest::newRow("nothing after the last word")
            << text << after << 17 << int(QAccessible::WordBoundary) << "" << Found{-1, -1};
        QTest::newRow("nothing before the start")
            << text << before << 0 << int(QAccessible::CharBoundary) << "" << Found{-1, -1};
        // The line before offset 17 is the blank line, which holds only the line feed at 15.
        QTest::newRow("line before") << text << before << 17 << int(QAccessible::LineBoundary) << "\n"
                                     << Found{15, 16};
        // The line includes its own line feed, so it runs 0 to 15.
        QTest::newRow("line at") << text << at << 3 << int(QAccessible::LineBoundary) << "One cable. Two\n"
                                 << Found{0, 15};
        QTest::newRow("line after the last")
            << text << after << 17 << int(QAccessible::LineBoundary) << "" << Found{-1, -1};
        QTest::newRow("surrogate pair") << QStringLiteral("a") + emoji << at << 1
                                        << int(QAccessible::CharBoundary) << emoji << Found{1, 3};
        // An empty text gives -1 for both ends, even for the "at" side at offset 0.
        QTest::newRow("empty text") << QString() << at << 0 << int(QAccessible::WordBoundary) << ""
                                    << Found{-1, -1};
        // 22 is one past the 21-character text.
        QTest::newRow("past the end")
            << text << at << 22 << int(QAccessible::CharBoundary) << "" << Found{-1, -1};
    }
    void textAround()
    {
        QFETCH(QString, text);
        QFETCH(int, side);
        QFETCH(int, offset);
        QFETCH(int, boundary);
        QFETCH(QString, found);
        QFETCH(Found, range);
        // Starting at -2 shows a call that leaves the outputs unset, since every expected range
        // holds -1 or a real offset.
        int start = -2;
        int end = -2;
        QCOMPARE(kelvane::textAround(TextSide(side), text, offset, QAccessible::TextBoundaryType(boundary),
                                     &start, &end),
                 found);
        QCOMPARE(Found(start, end), range);
    }

    // Characters, words, sentences and lines are found in the lines around the offset: the answers are
    // those of the whole text, also where a word is several lines away or lines are long.
    void boundariesAsInTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        // 20000 repeats of five characters give a single line of 100000 characters.
        const QString longLine = QStringLiteral("word ").repeated(20000);
        QTest::newRow("words and sentences")
            << QStringLiteral("Cable one. Second sentence here!\nnext line, with words\n");
        QTest::newRow("blank and punctuation lines between words")
            << QStringLiteral("first\n\n   \n---\n\n\nlast words\n\n\n");
        QTest::newRow("wide characters") << QStringLiteral("é") + emoji + QStringLiteral(" x\n\n") + emoji +
                                                QStringLiteral(" café. Œuvre");
        QTest::newRow("many blank lines")
            << QStringLiteral("a\n") + QStringLiteral("\n").repeated(300) + QStringLiteral("b");
        QTest::newRow("a line longer than the search") << QStringLiteral("start ") + longLine;
    }
    void boundariesAsInTheWholeText()
    {
        QFETCH(QString, text);
        QWidget window;
        TextEditor* editor = test::editorFactory()(&window);
        editor->setText(text);
        QAccessibleTextInterface& reader =
            *QAccessible::queryAccessibleInterface(&editor->widget())->textInterface();
        // Only the last row, at 100006 characters, is over the 50000 limit.
        const bool longLine = text.size() > 50000;
        using Query =
            QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
        // Each reader query is paired with the side that textAround takes for it.
        const std::pair<Query, TextSide> queries[] = {
            {&QAccessibleTextInterface::textBeforeOffset, TextSide::Before},
            {&QAccessibleTextInterface::textAtOffset, TextSide::At},
            {&QAccessibleTextInterface::textAfterOffset, TextSide::After}};
        const QAccessible::TextBoundaryType types[] = {
            QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
            QAccessible::LineBoundary, QAccessible::ParagraphBoundary};
        // Every offset of a short text; near the start and the end of the long line (the middle is cut).
        QList<int> offsets;
        // Offset -1 is also asked; it is compared with textAround at text.size(), so the reader
        // must answer -1 as the end of the text.
        for (int offset = -1; offset <= text.size(); ++offset) {
            // On the long line only offsets below 40, including -1, and the last 40 are asked.
            if (!longLine || offset < 40 || offset > text.size() - 40)
                offsets << offset;
        }
        for (const int offset : offsets) {
            for (const auto& [query, side] : queries) {
                for (const QAccessible::TextBoundaryType type : types) {
                    // In Qt's enum, ParagraphBoundary and LineBoundary follow SentenceBoundary, so
                    // all three are skipped for the long line.
                    if (longLine && type >= QAccessible::SentenceBoundary)
                        continue; // the cut line is no whole line: only its characters and words count
                    int start = -2;
                    int end = -2;
                    int wholeStart = -2;
                    int wholeEnd = -2;
                    const QString found = (reader.*query)(offset, type, &start, &end);
                    const QString expected = kelvane::textAround(
                        side, text, offset == -1 ? int(text.size()) : offset, type, &wholeStart, &wholeEnd);
                    const QString where =
                        QStringLiteral("offset %1, query %2, boundary %3: \"%4\" %5-%6, not \"%7\" %8-%9")
                            .arg(offset)
                            .arg(int(side))
                            .arg(int(type))
                            .arg(found.left(40))
                            .arg(start)
                            .arg(end)
                            .arg(expected.left(40))
                            .arg(wholeStart)
                            .arg(wholeEnd);
                    // The text and both ends must match together; the message shows both answers.
                    QVERIFY2(found == expected && start == wholeStart && end == wholeEnd, qPrintable(where));
                }
            }
        }
    }

    // Each change reaches the reader as what it is, at its place in characters, once it is made.
    void changeEvents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("events");

        // The test puts the caret at 1 before each row's steps, so "x" goes in at 1.
        QTest::newRow("typed") << QStringLiteral("ab") << Steps([](TextEditor& e) {
            QTest::keyClicks(&e.widget(), QStringLiteral("x"));
        }) << QStringList{QStringLiteral("insert 1 x")};
        // The caret at 2 lies between "a" and "b"; the position is counted in characters, where a
        // UTF-8 byte count would give 3.
        QTest::newRow("typed after a two-byte character")
            << QStringLiteral("éab") << Steps([](TextEditor& e) {
                   e.select(2, 0);
                   QTest::keyClicks(&e.widget(), QStringLiteral("x"));
               })
            << QStringList{QStringLiteral("insert 2 x")};
        // The emoji takes positions 2 and 3, so "c" is inserted at 4.
        QTest::newRow("first wide character typed")
            << QStringLiteral("ab") << Steps([](TextEditor& e) {
                   type(e, QStringLiteral("é"));
                   type(e, emoji);
                   QTest::keyClicks(&e.widget(), QStringLiteral("c"));
               })
            << QStringList{QStringLiteral("insert 1 é"), QStringLiteral("insert 2 ") + emoji,
                           QStringLiteral("insert 4 c")};
        // The selection covers both halves of the emoji and "b", and typing over it must be
        // reported as one update, not a removal and an insertion.
        QTest::newRow("typed over a selection")
            << QStringLiteral("a") + emoji + QStringLiteral("bc") << Steps([](TextEditor& e) {
                   e.select(1, 3);
                   QTest::keyClicks(&e.widget(), QStringLiteral("x"));
               })
            << QStringList{QStringLiteral("update 1 ") + emoji + QStringLiteral("b>x")};
        // The caret at 3 follows the emoji; Backspace removes both of its units and the removal is
        // reported at 1.
        QTest::newRow("backspace over a surrogate pair")
            << QStringLiteral("é") + emoji + QStringLiteral("z") << Steps([](TextEditor& e) {
                   e.select(3, 0);
                   QTest::keyClick(&e.widget(), Qt::Key_Backspace);
               })
            << QStringList{QStringLiteral("remove 1 ") + emoji};
        QTest::newRow("delete") << QStringLiteral("éab") << Steps([](TextEditor& e) {
            e.select(1, 0);
            QTest::keyClick(&e.widget(), Qt::Key_Delete);
        }) << QStringList{QStringLiteral("remove 1 a")};
        // Undo is reported as the removal of the same text at the same place.
        QTest::newRow("typing undone") << QStringLiteral("éab") << Steps([](TextEditor& e) {
            e.select(2, 0);
            QTest::keyClicks(&e.widget(), QStringLiteral("x"));
            e.undo();
        }) << QStringList{QStringLiteral("insert 2 x"), QStringLiteral("remove 2 x")};
        QTest::newRow("replacement by a command, undone")
            << QStringLiteral("one é two") << Steps([](TextEditor& e) {
                   e.replaceRange(4, 1, QStringLiteral("three"));
                   e.undo();
               })
            << QStringList{QStringLiteral("update 4 é>three"), QStringLiteral("update 4 three>é")};
        // Opening a file reports the whole old text replaced by the new one at position 0.
        QTest::newRow("file opened") << QStringLiteral("old é") << Steps([](TextEditor& e) {
            openFile(e, QStringLiteral("new ") + emoji);
        }) << QStringList{QStringLiteral("update 0 old é>new ") + emoji};
        // A read-only editor makes no change, so no event is sent.
        QTest::newRow("read-only: nothing") << QStringLiteral("ab") << Steps([](TextEditor& e) {
            e.setReadOnly(true);
            QTest::keyClicks(&e.widget(), QStringLiteral("x"));
        }) << QStringList{};
    }
    void changeEvents()
    {
        QFETCH(QString, text);
        QFETCH(Steps, steps);
        QFETCH(QStringList, events);
        QWidget window;
        TextEditor* editor = test::editorFactory()(&window);
        editor->setText(text);
        // The text and caret are set before recording starts, so only events from the row's steps
        // are recorded.
        editor->select(1, 0);
        QStringList recorded;
        recordedEvents = &recorded;
        recordedObject = &editor->widget();
        setAccessibilityRecorder(recordEvent);
        steps(*editor);
        QCoreApplication::processEvents(); // a report queued behind the change
        // The recorder and the list pointer are cleared before `recorded` goes out of scope, so
        // later events cannot write into it.
        setAccessibilityRecorder({});
        recordedEvents = nullptr;
        QCOMPARE(recorded, events);
    }
};

QTEST_MAIN(TestEditorAccessible)
#include "tst_editoraccessible.moc"
