/*
 * Exercises ProblemEditor's selection replacement, its copy and its reserved shortcuts through the
 * editor's public interface. Each test builds its own editor and sets plain text. It then checks
 * the document, the caret, the clipboard, or whether a ShortcutOverride event was accepted.
 */
#include "core/ProblemEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace kelvane;

class TestProblemEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replaceSelectionIsOneUndoStepAndLeavesTheCaretAfter()
    {
        ProblemEditor editor;
        editor.setPlainText(QStringLiteral("one two"));
        QTextCursor cursor = editor.textCursor();
        // Positions 4 to 7 select "two". Replacing it with the three characters of "2\n3" leaves
        // the caret at 4 + 3 = 7.
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        editor.replaceSelection(QStringLiteral("2\n3"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("one 2\n3"));
        QCOMPARE(editor.textCursor().position(), 7);
        QVERIFY(!editor.textCursor().hasSelection());
        editor.undo();
        QCOMPARE(editor.toPlainText(), QStringLiteral("one two"));
    }

    // The editor's own copy puts plain text on the clipboard, line ends as line feeds.
    void copyIsPlainText()
    {
        ProblemEditor editor;
        editor.setPlainText(QStringLiteral("a\nb"));
        editor.selectAll();
        editor.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), QStringLiteral("a\nb"));
    }

    void reservedShortcutsReachTheWindow()
    {
        ProblemEditor editor;
        editor.setReservedShortcuts({QKeySequence(Qt::CTRL | Qt::Key_A)});
        QKeyEvent ctrlA(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(&editor, &ctrlA);
        // An unaccepted ShortcutOverride leaves Ctrl+A to the window's shortcuts rather than to
        // the editor's own select-all.
        QVERIFY(!ctrlA.isAccepted());
        QKeyEvent ctrlC(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
        editor.setPlainText(QStringLiteral("x"));
        editor.selectAll();
        QApplication::sendEvent(&editor, &ctrlC);
        // Ctrl+C is not reserved, so the editor accepts the override and keeps the key for its own
        // copy.
        QVERIFY(ctrlC.isAccepted());
    }
};

QTEST_MAIN(TestProblemEditor)
#include "tst_problemeditor.moc"
