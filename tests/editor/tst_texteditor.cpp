// The text editor as the commands see it: positions in characters of the text, also where characters
// take more than one byte, line numbers, undo steps, the clipboard and the window's shortcuts.
#include "core/TextEditor.h"
#include "core/TextFile.h"
#include "support/TestEditor.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;

namespace {
// A no-break space, two bytes in UTF-8; the rows check it comes back as itself through selection
// and the clipboard.
const QString nbsp = QString(QChar(0x00a0));
// Two, three and four bytes in UTF-8: the editor's offsets must still count characters.
const QString wide = QStringLiteral("é€") + QString::fromUcs4(U"\U0001D11E");

using Selection = QPair<int, int>;
// Returns {start, length}, so a backwards selection such as select(7, -3) reads back as {4, 3}.
Selection selectionOf(const TextEditor& editor)
{
    return {editor.selectionStart(), editor.selectionEnd() - editor.selectionStart()};
}

// True only if the file opened and every byte was written.
bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestTextEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectAndSelectedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<Selection>("selection");

        QTest::newRow("plain") << "one two" << 4 << 3 << "two" << Selection{4, 3};
        QTest::newRow("across a line end") << "ab\ncd" << 1 << 3 << "b\nc" << Selection{1, 3};
        QTest::newRow("backwards") << "one two" << 7 << -3 << "two" << Selection{4, 3};
        QTest::newRow("caret only") << "one" << 2 << 0 << "" << Selection{2, 0};
        // wide is four QString units (é, € and a surrogate pair), so x sits at 5 after the line
        // end at 4, and six units reach past the second wide to y.
        QTest::newRow("after wide characters")
            << wide + QStringLiteral("\nx") + wide + QStringLiteral("y") << 5 << 6
            << QStringLiteral("x") + wide + QStringLiteral("y") << Selection{5, 6};
        QTest::newRow("no-break spaces kept")
            << QStringLiteral("a") + nbsp + QStringLiteral("b") << 0 << 3
            << QStringLiteral("a") + nbsp + QStringLiteral("b") << Selection{0, 3};
    }
    void selectAndSelectedText()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, selected);
        QFETCH(Selection, selection);
        const auto editor = test::makeEditor();
        editor->setText(text);
        QCOMPARE(editor->text(), text);
        // length counts the same units as QString::size, not bytes.
        QCOMPARE(editor->length(), text.size());
        editor->select(start, length);
        QCOMPARE(editor->selectedText(), selected);
        QCOMPARE(selectionOf(*editor), selection);
        // A zero length leaves only a caret, which hasSelection reports as no selection.
        QCOMPARE(editor->hasSelection(), length != 0);
    }

    void replacements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<Selection>("range"); // {-1, 0}: replace the selection
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");

        // The caret lands after the replacement: 4 plus the three units of "2\n3" is 7.
        QTest::newRow("selection") << "one two" << Selection{4, 3} << Selection{-1, 0} << "2\n3"
                                   << "one 2\n3" << 7;
        QTest::newRow("insert at the caret")
            << "ab" << Selection{1, 0} << Selection{-1, 0} << wide
            << QStringLiteral("a") + wide + QStringLiteral("b") << 1 + int(wide.size());
        QTest::newRow("delete the selection") << wide + QStringLiteral("xy") << Selection{4, 1}
                                              << Selection{-1, 0} << "" << wide + QStringLiteral("y") << 4;
        // wide.size() is 4, so the second cat starts at 4 + 1 + 4 + 4 + 1 = 14, and the caret ends
        // after dog at 17.
        QTest::newRow("range after wide characters")
            << wide + QStringLiteral("\ncat ") + wide + QStringLiteral(" cat") << Selection{0, 0}
            << Selection{14, 3} << "dog" << wide + QStringLiteral("\ncat ") + wide + QStringLiteral(" dog")
            << 17;
        // Even with the caret at 0, the caret ends after the inserted X, at 2.
        QTest::newRow("range over a line end") << "ab\ncd" << Selection{0, 0} << Selection{1, 3} << "X"
                                               << "aXd" << 2;
    }
    void replacements()
    {
        QFETCH(QString, text);
        QFETCH(Selection, selection);
        QFETCH(Selection, range);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QFETCH(int, caret);
        const auto editor = test::makeEditor();
        editor->setText(text);
        // setText leaves nothing to undo, so the single undo below has to take back the whole
        // replacement, after which nothing is left.
        QVERIFY(!editor->canUndo());
        editor->select(selection.first, selection.second);
        QSignalSpy changes(editor.get(), &TextEditor::contentsChanged);

        if (range.first < 0)
            editor->replaceSelection(replacement);
        else
            editor->replaceRange(range.first, range.second, replacement);

        QCOMPARE(editor->text(), result);
        QCOMPARE(selectionOf(*editor), Selection(caret, 0));
        QVERIFY(!changes.isEmpty());
        QVERIFY(editor->canUndo());
        editor->undo(); // one step
        QCOMPARE(editor->text(), text);
        QVERIFY(!editor->canUndo());
    }

    // The text in the two parts the editor keeps it in is the whole text after edits anywhere, and reading
    // it so leaves the parts where they are.
    void textPartsAreTheText()
    {
        const auto editor = test::makeEditor();
        QString text = QStringLiteral("x = 1\n").repeated(1000) + wide;
        editor->setText(text);
        // Inserts at the start, just after it, the middle, near the end and the very end,
        // mirroring each insert in text so the two stay equal.
        for (const int at : {0, 2, int(text.size()) / 2, int(text.size()) - 2, int(text.size())}) {
            editor->replaceRange(at, 0, wide);
            text.insert(at, wide);
            const auto parts = editor->textParts();
            // The two parts are byte views; joined, they must equal the UTF-8 of the text.
            QCOMPARE(parts[0].toByteArray() + parts[1].toByteArray(), text.toUtf8());
            // Reading the parts a second time must hand back the same pointers: a read moves no
            // text between them.
            const auto again = editor->textParts();
            // The same memory, compared as addresses: the parts end in no zero byte.
            QCOMPARE(static_cast<const void*>(again[0].data()), static_cast<const void*>(parts[0].data()));
            QCOMPARE(static_cast<const void*>(again[1].data()), static_cast<const void*>(parts[1].data()));
        }
        editor->replaceRange(0, 0, QStringLiteral("y"));
        QVERIFY(editor->textParts()[1].size() > 0); // an edit near the start: the text was not joined
        // textBytes gives the whole text as one byte run, equal to the two parts joined.
        QCOMPARE(editor->textParts()[0].toByteArray() + editor->textParts()[1].toByteArray(),
                 editor->textBytes().toByteArray());
    }

    void undoGroupIsOneStep()
    {
        const auto editor = test::makeEditor();
        editor->setText(QStringLiteral("a b c"));
        // Outside any group, so it stays an undo step of its own.
        editor->replaceRange(0, 1, QStringLiteral("x"));
        {
            TextEditor::UndoGroup group(*editor);
            editor->replaceRange(2, 1, wide);
            // After wide replaced b at 2, the c has moved from 4 to 3 + wide.size(), that is 7.
            editor->replaceRange(3 + int(wide.size()), 1, QStringLiteral("z"));
        }
        QCOMPARE(editor->text(), QStringLiteral("x ") + wide + QStringLiteral(" z"));
        // The first undo takes back both grouped edits at once, and the second the lone edit
        // before them.
        editor->undo();
        QCOMPARE(editor->text(), QStringLiteral("x b c"));
        editor->undo();
        QCOMPARE(editor->text(), QStringLiteral("a b c"));
    }

    // A text that was all ASCII and then takes wider characters, typed or put in by a command, still
    // counts in characters.
    void asciiTextTakingWideCharacters_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("replaced") << false;
    }
    void asciiTextTakingWideCharacters()
    {
        QFETCH(bool, typed);
        // A key brings one character.
        const QString typedWide = QStringLiteral("é");
        // The typed variant puts in é alone, one key's worth; the other puts in the whole wide
        // string.
        const QString inserted = typed ? typedWide : wide;
        const auto editor = test::makeEditor();
        editor->setText(QStringLiteral("ab\ncd\nef"));
        // The caret goes between c and d, at 4.
        editor->select(4, 0);
        if (typed) {
            // As an input method or a keyboard layout delivers it: one key event with the text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, typedWide);
            QApplication::sendEvent(&editor->widget(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, typedWide);
            QApplication::sendEvent(&editor->widget(), &release);
        } else
            editor->replaceSelection(wide);
        const QString expected = QStringLiteral("ab\nc") + inserted + QStringLiteral("d\nef");
        QCOMPARE(editor->text(), expected);
        QCOMPARE(editor->length(), expected.size());
        QCOMPARE(editor->lineOf(int(expected.size()) - 1), 2);
        editor->select(int(expected.size()) - 2, 2);
        QCOMPARE(editor->selectedText(), QStringLiteral("ef"));
        QCOMPARE(editor->selectionStart(), int(expected.size()) - 2);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("count");

        // An empty text still has one line, and position 0 is on it.
        QTest::newRow("empty") << "" << 0 << 0 << 1;
        QTest::newRow("end of a text ending in a line end") << "a\nb\n" << 4 << 2 << 3;
        // A position on a line end belongs to the line it ends.
        QTest::newRow("on a line end") << "a\nb\n" << 1 << 0 << 3;
        QTest::newRow("after wide characters")
            << wide + QStringLiteral("\n") + wide + QStringLiteral("\nx") << 10 << 2 << 3;
        QTest::newRow("inside wide characters")
            << wide + QStringLiteral("\n") + wide + QStringLiteral("\nx") << 6 << 1 << 3;
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, line);
        QFETCH(int, count);
        const auto editor = test::makeEditor();
        editor->setText(text);
        QCOMPARE(editor->lineOf(position), line);
        QCOMPARE(editor->lineCount(), count);
    }

    // A file's bytes go in as the editor text of their decoded text, whatever their encoding and size.
    void fileText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cr lf") << QByteArray("SECTION a\r\nend\r\n");
        QTest::newRow("utf-8 with byte-order mark") << (QByteArray("\xef\xbb\xbf") + wide.toUtf8() + "\r\nx");
        QTest::newRow("latin-1") << QByteArray("caf\xe9\r\n\xb0"
                                               "C");
        QTest::newRow("nul") << QByteArray("a\0b\r\nc", 6);
        // One line longer than the pieces the editor takes at a time, then lines across their boundaries.
        QTest::newRow("large") << (QByteArray(1500000, 'x') + "\r\n" +
                                   (wide.toUtf8() + ";\r\n").repeated(200000));
    }
    void fileText()
    {
        QFETCH(QByteArray, bytes);
        // decodeText finds the encoding; the expected editor text is the decoded text passed
        // through toEditorText.
        const TextFileContent content = decodeText(bytes);
        const QString expected = toEditorText(content.text);
        const auto editor = test::makeEditor();
        editor->setText(QStringLiteral("before"));
        editor->setReadOnly(true);
        // The file text replaces "before" and adds no undo step.
        editor->setFileText(bytes, content.encoding);
        QCOMPARE(editor->text(), expected);
        QCOMPARE(editor->length(), expected.size());
        QCOMPARE(editor->lineCount(), int(expected.count(QLatin1Char('\n'))) + 1);
        QVERIFY(!editor->canUndo());
        const int last = int(expected.size()) - 1;
        QCOMPARE(editor->lineOf(last), int(expected.left(last).count(QLatin1Char('\n'))));
        editor->select(last - 3, 3);
        QCOMPARE(editor->selectedText(), expected.mid(last - 3, 3));
        // The editor was made read-only before setFileText and stays so: the typed y leaves the
        // length unchanged.
        QTest::keyClicks(&editor->widget(), QStringLiteral("y"));
        QCOMPARE(editor->length(), expected.size());

        // The same read from the file block by block.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("p.cab"));
        QVERIFY(writeFile(name, bytes));
        // The reader path must give the same text, length and line lookup as the byte path above.
        TextFileReader reader(name, readLimits::problemFile);
        const auto read = test::makeEditor();
        read->setFileText(reader);
        QCOMPARE(read->text(), expected);
        QCOMPARE(read->length(), expected.size());
        QCOMPARE(read->lineOf(last), int(expected.left(last).count(QLatin1Char('\n'))));
        QVERIFY(!read->canUndo());
    }

    // A file that changes between the reader's passes is a failure, and the editor is left empty and
    // editable.
    void fileTextChangedWhileRead()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("p.cab"));
        // The reader is opened on 3000 bytes, and then the file is cut to 10 before setFileText
        // reads it.
        QVERIFY(writeFile(name, QByteArray("a\r\n").repeated(1000)));
        TextFileReader reader(name, readLimits::problemFile);
        QVERIFY(QFile::resize(name, 10));
        const auto editor = test::makeEditor();
        editor->setText(QStringLiteral("before"));
        // The failure leaves neither "before" nor a partial text, and typing afterwards works and
        // can be undone, so the editor is left writable with undo on.
        QVERIFY_THROWS_EXCEPTION(FailureError, editor->setFileText(reader));
        QCOMPARE(editor->text(), QString());
        QTest::keyClicks(&editor->widget(), QStringLiteral("y"));
        QCOMPARE(editor->text(), QStringLiteral("y"));
        QVERIFY(editor->canUndo());
    }

    void scrollLineToTop()
    {
        QWidget window;
        TextEditor* editor = test::editorFactory()(&window);
        editor->widget().resize(300, 200);
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines << wide + QString::number(i);
        editor->setText(lines.join(QLatin1Char('\n')));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        editor->scrollLineToTop(120);
        QCOMPARE(editor->firstVisibleLine(), 120);
        editor->scrollLineToTop(0);
        QCOMPARE(editor->firstVisibleLine(), 0);
    }

    void signalsOfChanges()
    {
        const auto editor = test::makeEditor();
        QSignalSpy changes(editor.get(), &TextEditor::contentsChanged);
        QSignalSpy selection(editor.get(), &TextEditor::selectionChanged);
        QSignalSpy interaction(editor.get(), &TextEditor::userInteracted);
        // setText counts as a change; the spies are cleared between steps so each check sees only
        // the step before it.
        editor->setText(QStringLiteral("abc"));
        QVERIFY(!changes.isEmpty());
        editor->select(1, 1);
        QVERIFY(!selection.isEmpty());
        changes.clear();
        // Typing x over the selected b replaces it, which signals both a change and user
        // interaction.
        QTest::keyClicks(&editor->widget(), QStringLiteral("x"));
        QCOMPARE(editor->text(), QStringLiteral("axc"));
        QVERIFY(!changes.isEmpty());
        QVERIFY(!interaction.isEmpty());
        changes.clear();
        editor->undo();
        QVERIFY(!changes.isEmpty());
    }

    // A key can carry more than one character (an input method, a character beyond the first plane): all of
    // it arrives in the text, in its place.
    void keyCarryingSeveralCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("two letters") << QStringLiteral("ab");
        QTest::newRow("beyond the first plane") << QString::fromUcs4(U"\U0001D11E");
        QTest::newRow("mixed") << (QStringLiteral("\u00e9") + QString::fromUcs4(U"\U0001F600") +
                                   QStringLiteral("z"));
    }
    void keyCarryingSeveralCharacters()
    {
        QFETCH(QString, typed);
        const auto editor = test::makeEditor();
        editor->setText(QStringLiteral("x\ny"));
        editor->select(2, 0);
        // One press with no release; the key code is Key_unknown, so only the event's text can
        // bring the characters.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(&editor->widget(), &press);
        QCOMPARE(editor->text(), QStringLiteral("x\n") + typed + QStringLiteral("y"));
        // The caret ends after all of it: for the character beyond the first plane, two units, at
        // 4.
        QCOMPARE(editor->selectionStart(), 2 + int(typed.size()));
    }

    void readOnlyRefusesTyping()
    {
        const auto editor = test::makeEditor();
        editor->setText(QStringLiteral("abc"));
        editor->setReadOnly(true);
        // keyClicks sends real key events to the widget, which read-only must swallow.
        QTest::keyClicks(&editor->widget(), QStringLiteral("x"));
        QCOMPARE(editor->text(), QStringLiteral("abc"));
    }

    // A screen reader is answered in characters of the text, from the editor's line index.
    void accessibleText()
    {
        QWidget window;
        TextEditor* editor = test::editorFactory()(&window);
        // wide fills 0 to 3 and 7 to 10 and the line ends sit at 4 and 11, so a, b, c and d are at
        // 5, 6, 12 and 13, and the text is 14 units long.
        const QString text = wide + QStringLiteral("\nab") + wide + QStringLiteral("\ncd");
        editor->setText(text);
        editor->select(5, 3); // "ab" and the first character after it
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor->widget());
        QVERIFY(accessible);
        QAccessibleTextInterface* textInterface = accessible->textInterface();
        QVERIFY(textInterface);
        QCOMPARE(textInterface->characterCount(), text.size());
        QCOMPARE(textInterface->text(5, 8), text.mid(5, 3));
        // The caret sits at the selection's end, 8.
        QCOMPARE(textInterface->cursorPosition(), 8);
        int start = 0;
        int end = 0;
        textInterface->selection(0, &start, &end);
        QCOMPARE(start, 5);
        QCOMPARE(end, 8);
        // The line holding 6 is "ab", wide and its line end, starting at 5.
        QCOMPARE(textInterface->textAtOffset(6, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("ab") + wide + QStringLiteral("\n"));
        QCOMPARE(start, 5);
        textInterface->setSelection(0, 12, 14);
        QCOMPARE(editor->selectedText(), QStringLiteral("cd"));
        QVERIFY(accessible->editableTextInterface());
        // Inserting through the accessible interface changes the editor's own text.
        accessible->editableTextInterface()->insertText(0, wide);
        QCOMPARE(editor->text(), wide + text);
    }

    // The editor's own copy (Ctrl+C) puts plain text on the clipboard, no-break spaces and all.
    void copyIsPlainText()
    {
        const auto editor = test::makeEditor();
        const QString text = QStringLiteral("a") + nbsp + QStringLiteral("b\n") + wide;
        editor->setText(text);
        editor->select(0, int(text.size()));
        // Cleared first, so the check reads only what this copy put there.
        QApplication::clipboard()->clear();
        QTest::keyClick(&editor->widget(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        // Exactly one format: no rich-text copy alongside the plain text.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), text);
    }

    // A shortcut of the window wins over the editor's own binding of the key.
    void reservedShortcutsReachTheWindow_data()
    {
        QTest::addColumn<QKeySequence>("key");
        // One row per Ctrl key, named by the key sequence's text.
        for (const auto key : {Qt::Key_A, Qt::Key_U, Qt::Key_L, Qt::Key_T, Qt::Key_D, Qt::Key_C})
            QTest::newRow(qPrintable(QKeySequence(Qt::CTRL | key).toString()))
                << QKeySequence(Qt::CTRL | key);
    }
    void reservedShortcutsReachTheWindow()
    {
        QFETCH(QKeySequence, key);
        QMainWindow window;
        TextEditor* editor = test::editorFactory()(&window);
        window.setCentralWidget(&editor->widget());
        auto* action = window.addAction(QStringLiteral("command"));
        action->setShortcut(key);
        QSignalSpy triggered(action, &QAction::triggered);
        // The list is read from the window after the action got its key.
        editor->setReservedShortcuts(windowShortcuts(window));
        editor->setText(QStringLiteral("one\ntwo"));
        // A selection across the line end, so any edit or selection change the key caused in the
        // editor would show in the checks below.
        editor->select(1, 5);
        window.show();
        // Shortcuts reach the action only in the active window, with the editor focused.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->widget().setFocus();

        QTest::keyClick(&editor->widget(), key[0].key(), key[0].keyboardModifiers());

        // Exactly once: the window's action took the key, and the editor did nothing with it.
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(editor->text(), QStringLiteral("one\ntwo"));
        QCOMPARE(selectionOf(*editor), Selection(1, 5));
    }
};

QTEST_MAIN(TestTextEditor)
#include "tst_texteditor.moc"
