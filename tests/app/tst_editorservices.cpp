/*
 * Tests the editor-facing services of the main window: the line indicator, Edit menu enabling,
 * cut, copy and paste, block selections, drops from other programs, printing, print setup and
 * fonts. Each test builds its own MainWindowFixture, so settings and written files live in a fresh
 * temporary folder. Dialog answers are scripted on the fixture before the action is triggered, and
 * the dialogs shown and messages given are checked afterwards. Printing goes to a PDF file, and
 * its pages are counted from the file's bytes rather than through a printer.
 */
#include "MainWindowFixture.h"

#include "app/EditorServices.h"
#include "app/ProblemDocument.h"
#include "editor/Scintilla.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QTest>
#include <QUrl>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Passes position - anchor as the length, which may be negative. Anchor 9 and position 2 pass -7,
// and the upward-selection rows of the line indicator rely on this.
void select(TextEditor& editor, int anchor, int position)
{
    editor.select(anchor, position - anchor);
}

// Pages of a PDF file.
int pageCount(const QString& fileName)
{
    // Counts "/Type /Page" only when it is followed by a newline, a space, a slash or '>'. A
    // "/Type /Pages" entry continues with 's' and so is not counted.
    const QByteArray pdf = MainWindowFixture::read(fileName);
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/") +
               pdf.count("/Type /Page>"));
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot runs once for
// each row that slot adds.
class TestEditorServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected text is "line of lines". A final line end adds an empty last line, so
    // "one\ntwo\n" has 3 lines.
    void lineIndicator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty text") << QString() << 0 << 0 << QStringLiteral("1 of 1");
        QTest::newRow("one line, caret at end")
            << QStringLiteral("abc") << 3 << 3 << QStringLiteral("1 of 1");
        // Offset 8 is past the final '\n', which puts the caret on the empty third line.
        QTest::newRow("after a final line end")
            << QStringLiteral("one\ntwo\n") << 8 << 8 << QStringLiteral("3 of 3");
        QTest::newRow("start of the second line")
            << QStringLiteral("one\ntwo\n") << 4 << 4 << QStringLiteral("2 of 3");
        QTest::newRow("end of the first line")
            << QStringLiteral("one\ntwo") << 3 << 3 << QStringLiteral("1 of 2");
        QTest::newRow("downward selection shows its start")
            << QStringLiteral("1\n2\n3\n4\n5\n") << 2 << 9 << QStringLiteral("2 of 6");
        QTest::newRow("upward selection shows its start, not the caret")
            << QStringLiteral("1\n2\n3\n4\n5\n") << 9 << 2 << QStringLiteral("2 of 6");
        // In "\n\n\n", offset 2 is the start of the third of four lines.
        QTest::newRow("empty lines count") << QStringLiteral("\n\n\n") << 2 << 2 << QStringLiteral("3 of 4");
    }

    void lineIndicator()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, expected);
        MainWindowFixture f;
        QLabel& label = f.window->lineIndicator();
        QCOMPARE(label.text(), QString()); // empty until the first editor event
        // The label updates from setText and select alone, with no mouse or key event.
        f.editor().setText(text);
        select(f.editor(), anchor, position);
        QCOMPARE(label.text(), expected);
        // The free function must agree with the label for every row.
        QCOMPARE(lineIndicatorText(f.editor()), expected);
    }

    // The window has to be shown and exposed so that real mouse and key events reach the editor.
    void lineIndicatorFollowsEditorEvents()
    {
        MainWindowFixture f;
        QLabel& label = f.window->lineIndicator();
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

        QTest::mouseClick(&viewportOf(f.editor()), Qt::LeftButton); // an empty editor, clicked
        QCOMPARE(label.text(), QStringLiteral("1 of 1"));
        for (const char* line : {"a", "b"}) {
            QTest::keyClicks(&f.editor().widget(), QLatin1String(line));
            QTest::keyClick(&f.editor().widget(), Qt::Key_Return);
        }
        QTest::keyClicks(&f.editor().widget(), QStringLiteral("c"));
        QCOMPARE(label.text(), QStringLiteral("3 of 3"));
        QTest::keyClick(&f.editor().widget(), Qt::Key_Up);
        QCOMPARE(label.text(), QStringLiteral("2 of 3"));
        QTest::keyClick(&f.editor().widget(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(label.text(), QStringLiteral("1 of 3"));
        f.type(QStringLiteral("x\ny\n"));
        QCOMPARE(label.text(), QStringLiteral("3 of 4")); // "\nb" replaced: "ax\ny\n\nc"
        // The label is cleared so that the next check proves the undo itself writes it again.
        label.clear();
        f.editor().undo();
        // Only the line count is fixed after the undo, so the full text is checked against
        // lineIndicatorText rather than a literal.
        QVERIFY(label.text().endsWith(QLatin1String(" of 3")));
        QCOMPARE(label.text(), lineIndicatorText(f.editor()));
    }

    // Each expected digit is QString::number of one action's enabled state, in the order Undo,
    // Cut, Copy, Paste. For example, "1001" means Undo and Paste are enabled.
    void editMenuEnabling_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("clipboard"); // "<image>" for non-text data
        QTest::addColumn<QString>("expected");  // enabled of Undo, Cut, Copy, Paste

        // setText alone leaves Undo disabled; only typed text counts as an edit.
        QTest::newRow("fresh editor, empty clipboard")
            << false << false << QString() << QStringLiteral("0000");
        QTest::newRow("edited, text on the clipboard")
            << false << true << QStringLiteral("x") << QStringLiteral("1001");
        QTest::newRow("selection") << true << true << QString() << QStringLiteral("1110");
        // The clipboard holds only non-text data, so Paste stays disabled even though a selection
        // enables Cut and Copy.
        QTest::newRow("clipboard holds no text")
            << true << false << QStringLiteral("<image>") << QStringLiteral("0110");
    }

    void editMenuEnabling()
    {
        QFETCH(bool, selection);
        QFETCH(bool, edited);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        MainWindowFixture f;
        f.editor().setText(QStringLiteral("some text"));
        if (edited)
            f.type(QStringLiteral("more "));
        if (selection)
            select(f.editor(), 0, 4);
        // Clears the clipboard first so that data left by an earlier row cannot decide the Paste
        // state.
        QApplication::clipboard()->clear();
        if (clipboard == QLatin1String("<image>")) {
            // setMimeData takes ownership of the object allocated here.
            auto* data = new QMimeData;
            data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
            QApplication::clipboard()->setMimeData(data);
        } else if (!clipboard.isEmpty()) {
            QApplication::clipboard()->setText(clipboard);
        }

        const MainActions& a = f.window->actions();
        // Emitting aboutToShow directly runs the enabling code without showing the menu.
        Q_EMIT a.editMenu->aboutToShow();
        const QString states =
            QString::number(a.editUndo->isEnabled()) + QString::number(a.editCut->isEnabled()) +
            QString::number(a.editCopy->isEnabled()) + QString::number(a.editPaste->isEnabled());
        QCOMPARE(states, expected);
    }

    // Undo follows the text as it changes, not only when the Edit menu opens.
    void undoFollowsTheText()
    {
        MainWindowFixture f;
        QAction* undo = f.window->actions().editUndo;
        f.editor().setText(QStringLiteral("kept"));
        // After setText, Undo starts out disabled.
        Q_EMIT f.window->actions().editMenu->aboutToShow();
        QVERIFY(!undo->isEnabled());

        // Typing enables Undo without the menu being opened again.
        f.type(QStringLiteral("new "));
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(f.editor().text(), QStringLiteral("kept"));
        QVERIFY(!undo->isEnabled());
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // Every way out of the editor keeps the text's no-break spaces: the menu items, the editor's own
    // keys, and a drag (which takes the same data as the keys).
    void clipboardKeepsNoBreakSpaces_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("removes");
        QTest::newRow("Edit Copy") << QStringLiteral("copy") << false;
        QTest::newRow("Edit Cut") << QStringLiteral("cut") << true;
        QTest::newRow("Ctrl+C") << QStringLiteral("ctrl+c") << false;
        QTest::newRow("Ctrl+X") << QStringLiteral("ctrl+x") << true;
    }
    void clipboardKeepsNoBreakSpaces()
    {
        QFETCH(QString, how);
        QFETCH(bool, removes);
        MainWindowFixture f;
        const QString nbsp(QChar(0xA0));
        // The text is "a", a no-break space, "b", a newline and "c d". The selection from 0 to 5
        // covers "a", the no-break space, "b", the newline and "c".
        f.editor().setText(QStringLiteral("a") + nbsp + QStringLiteral("b\nc d"));
        select(f.editor(), 0, 5);
        QApplication::clipboard()->clear();
        const MainActions& a = f.window->actions();
        if (how == QLatin1String("copy"))
            a.editCopy->trigger();
        else if (how == QLatin1String("cut"))
            a.editCut->trigger();
        else
            QTest::keyClick(&f.editor().widget(), how == QLatin1String("ctrl+c") ? Qt::Key_C : Qt::Key_X,
                            Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a") + nbsp + QStringLiteral("b\nc"));
        // After a cut, only " d" remains; after a copy, the text is unchanged.
        QCOMPARE(f.editor().text(),
                 removes ? QStringLiteral(" d") : QStringLiteral("a") + nbsp + QStringLiteral("b\nc d"));
    }

    void cutCopyPaste()
    {
        MainWindowFixture f;
        const MainActions& a = f.window->actions();
        f.editor().setText(QStringLiteral("alpha\nbeta\ngamma"));
        // Resets the changed flag so the next check shows that Copy does not mark the document as
        // changed.
        f.document().setTextChanged(false);

        select(f.editor(), 3, 8); // "ha\nbe"
        a.editCopy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ha\nbe"));
        QVERIFY(!f.document().textChanged());

        // Cut marks the document as changed and puts only plain text on the clipboard, with no
        // HTML.
        select(f.editor(), 0, 2);
        a.editCut->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("al"));
        QCOMPARE(f.editor().text(), QStringLiteral("pha\nbeta\ngamma"));
        QVERIFY(f.document().textChanged());
        QVERIFY(!QApplication::clipboard()->mimeData()->hasHtml());

        // In "pha\nbeta\ngamma", offsets 9 to 14 cover "gamma", which the pasted "al" replaces.
        select(f.editor(), 9, 14); // "gamma"
        a.editPaste->trigger();
        QCOMPARE(f.editor().text(), QStringLiteral("pha\nbeta\nal"));
        QVERIFY(f.dialogs.shown().isEmpty());
    }

    // Every way to paste gives the text the editor's line ends: CR LF from the clipboard saves as CR LF.
    void everyPasteConvertsLineEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Edit Paste") << QStringLiteral("menu");
        QTest::newRow("Ctrl+V") << QStringLiteral("ctrl+v");
        QTest::newRow("Shift+Insert") << QStringLiteral("shift+insert");
        QTest::newRow("middle button") << QStringLiteral("middle");
    }
    void everyPasteConvertsLineEnds()
    {
        QFETCH(QString, how);
        // A middle click pastes from the selection clipboard, so this row is skipped where the
        // platform has none.
        const bool middle = how == QLatin1String("middle");
        QClipboard* clipboard = QApplication::clipboard();
        if (middle && !clipboard->supportsSelection())
            QSKIP("no selection clipboard on this platform");
        MainWindowFixture f;
        // The problem is opened from a file so that Save writes back to a known path that can be
        // read.
        const QString name = f.write(QStringLiteral("p.cab"), "x");
        QVERIFY(f.window->document().openTextFile(name));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Puts the caret after the single "x", where every kind of paste should land.
        select(f.editor(), 1, 1);
        // The clipboard text holds both a CR LF pair and a lone CR; each must become the editor's
        // '\n'.
        clipboard->setText(QStringLiteral("a\r\nb\rc"),
                           middle ? QClipboard::Selection : QClipboard::Clipboard);
        QWidget& widget = f.editor().widget();
        if (how == QLatin1String("menu"))
            f.window->actions().editPaste->trigger();
        else if (how == QLatin1String("ctrl+v"))
            QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
        else if (how == QLatin1String("shift+insert"))
            QTest::keyClick(&widget, Qt::Key_Insert, Qt::ShiftModifier);
        else
            QTest::mouseClick(widget.findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport")),
                              Qt::MiddleButton, {}, QPoint(200, 5));
        // QTRY_COMPARE retries until the text matches or the timeout passes.
        QTRY_COMPARE(f.editor().text(), QStringLiteral("xa\nb\nc"));
        f.window->actions().fileSave->trigger();
        // The editor text "xa\nb\nc" is saved with CR LF after every line, including a final one.
        QCOMPARE(MainWindowFixture::read(name), QByteArray("xa\r\nb\r\nc\r\n"));
    }

    // A block selection (Alt+Shift+arrows): the menu's Cut takes the block as Ctrl+X does, and text put in
    // by a command (a template, an object) replaces the block as Ctrl+V does.
    void blockSelectionsActAsTheKeysDo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+X") << QStringLiteral("ctrl+x");
        QTest::newRow("Edit Cut") << QStringLiteral("cut");
        QTest::newRow("Edit Copy") << QStringLiteral("copy");
        QTest::newRow("inserted text") << QStringLiteral("insert");
    }
    void blockSelectionsActAsTheKeysDo()
    {
        QFETCH(QString, how);
        const QString text = QStringLiteral("abc\ndef\nghi");
        MainWindowFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QWidget& widget = f.editor().widget();
        // Resets the text and sets a rectangular selection through Scintilla messages. In
        // "abc\ndef\nghi", anchor 1 lies after "a" and caret 10 lies between "h" and "i", so the
        // block is column 1 on all three lines: "b", "e" and "h".
        const auto selectBlock = [&] {
            f.editor().setText(text);
            // The editor widget is cast to QsciScintilla so that Scintilla messages can be sent to
            // it.
            auto& sci = static_cast<QsciScintilla&>(widget);
            sci.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, 1UL);
            sci.SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, 10UL);
        };
        // What the keys give: the block goes, the text goes in at the caret.
        selectBlock();
        // Records what Ctrl+V of "z" does to the block, so the insert row can be compared with the
        // keys' own result.
        QApplication::clipboard()->setText(QStringLiteral("z"));
        QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
        const QString typed = f.editor().text();
        QCOMPARE(typed, QStringLiteral("azc\ndf\ngi"));

        selectBlock();
        QCOMPARE(f.editor().selectedText(), QStringLiteral("b\ne\nh\n")); // as Ctrl+C copies it
        const MainActions& a = f.window->actions();
        QApplication::clipboard()->clear();
        if (how == QLatin1String("ctrl+x"))
            QTest::keyClick(&widget, Qt::Key_X, Qt::ControlModifier);
        else if (how == QLatin1String("cut"))
            a.editCut->trigger();
        else if (how == QLatin1String("copy"))
            a.editCopy->trigger();
        else
            f.type(QStringLiteral("z"));
        // Text put in by a command must give exactly the result that Ctrl+V gave.
        if (how == QLatin1String("insert")) {
            QCOMPARE(f.editor().text(), typed);
            return;
        }
        // Only the start of the clipboard text is checked, so a trailing line end after "h" is
        // accepted.
        QVERIFY2(QApplication::clipboard()->text().startsWith(QStringLiteral("b\ne\nh")),
                 qPrintable(QApplication::clipboard()->text()));
        // Copy leaves the text alone, while both kinds of cut remove the block column.
        QCOMPARE(f.editor().text(), how == QLatin1String("copy") ? text : QStringLiteral("ac\ndf\ngi"));
    }

    // What another program drops on the text: text goes in where it is dropped; a problem file opens as
    // File > Open would, after the question about unsaved changes.
    void dropsFromOtherPrograms_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("edited");
        QTest::newRow("text") << false << false;
        QTest::newRow("file") << true << false;
        QTest::newRow("file over unsaved text") << true << true;
    }
    void dropsFromOtherPrograms()
    {
        QFETCH(bool, file);
        QFETCH(bool, edited);
        MainWindowFixture f;
        // The dropped file has CR LF line ends, which must appear as '\n' in the editor.
        const QString dropped = f.write(QStringLiteral("dropped.cab"), "material m\r\nend\r\n");
        f.editor().setText(QStringLiteral("first\n"));
        // Sets the changed flag directly, which stands for unsaved edits and makes opening a file
        // ask its question first.
        f.document().setTextChanged(edited);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // Drag events go to the scroll area's viewport, found by Qt's standard object name.
        QWidget* viewport = f.editor().widget().findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
        QMimeData data;
        if (file)
            data.setUrls({QUrl::fromLocalFile(dropped)});
        else
            data.setText(QStringLiteral("dragged"));
        // Scripts "No" for the unsaved-changes question, so the file opens without saving.
        if (edited)
            f.dialogs.answer(Button::No);
        const QPoint at(viewport->width() - 5, viewport->height() - 5); // after the text
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // The enter, move and drop events are sent in the order a real drag gives them, and each
        // must be accepted.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        if (!file) {
            // The drop point lies past the text, so the dragged text is appended after "first\n".
            QTRY_COMPARE(f.editor().text(), QStringLiteral("first\ndragged"));
            QTRY_VERIFY(f.document().textChanged());
            return;
        }
        // The file row waits for the problem file to change, then checks the converted text, the
        // window title and whether the save question was asked.
        QTRY_COMPARE(f.document().problemFile(), dropped);
        QCOMPARE(f.editor().text(), QStringLiteral("material m\nend\n"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + dropped);
        QCOMPARE(f.dialogs.messages(),
                 edited ? QStringList{QStringLiteral("changes not saved, save now?")} : QStringList());
    }

    void print_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("selection");     // the first two lines selected
        QTest::addColumn<bool>("selectionOnly"); // the user's choice in the print dialog
        QTest::addColumn<bool>("manyPages");

        QTest::newRow("whole short text") << 3 << false << false << false;
        QTest::newRow("whole long text spans pages") << 400 << false << false << true;
        // Printing only the selection of a 400-line text fits on one page.
        QTest::newRow("selection only") << 400 << true << true << false;
        QTest::newRow("selection offered, whole text chosen") << 400 << true << false << true;
    }

    void print()
    {
        QFETCH(int, lines);
        QFETCH(bool, selection);
        QFETCH(bool, selectionOnly);
        QFETCH(bool, manyPages);
        MainWindowFixture f;
        const QString pdf = f.path(QStringLiteral("out.pdf"));
        // Sends printer output to a PDF in the temporary folder, so pageCount can read it.
        f.dialogs.setPdfOutput(pdf);
        f.editor().setText(numberedLines(lines));
        if (selection)
            select(f.editor(), 0, 10);
        f.dialogs.printAnswer(PrintChoice{selectionOnly});
        f.window->actions().filePrint->trigger();

        // No problems means every scripted answer was used as expected.
        QVERIFY(f.dialogs.problems().isEmpty());
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().constFirst().kind, ShownDialog::Kind::Print);
        // The dialog offers the selection option only when text is selected.
        QCOMPARE(f.dialogs.shown().constFirst().selectionAvailable, selection);
        const int pages = pageCount(pdf);
        QVERIFY2(manyPages ? pages > 1 : pages == 1, qPrintable(QString::number(pages)));
    }

    void linesTallerThanThePageGetAPageEach()
    {
        MainWindowFixture f;
        const QString pdf = f.path(QStringLiteral("tiny.pdf"));
        f.dialogs.setPdfOutput(pdf);
        // The page is 40 by 4 points with no margins, which is smaller than one line. Each of the
        // three lines therefore gets its own page.
        f.dialogs.printer().setPageSize(
            QPageSize(QSizeF(40, 4), QPageSize::Point, QString(), QPageSize::ExactMatch));
        f.dialogs.printer().setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        f.editor().setText(QStringLiteral("one\ntwo\nthree"));
        f.dialogs.printAnswer(PrintChoice{});
        f.window->actions().filePrint->trigger();
        QCOMPARE(f.dialogs.messages(), QStringList());
        QCOMPARE(pageCount(pdf), 3); // no empty page before the first line
    }

    // Where a platform's print dialog offers a page range anyway, the chosen pages are the ones printed.
    void pageRangeHonoured_data()
    {
        // A from value of 0 leaves the printer's range unset, so the whole text prints on 3 pages.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        QTest::newRow("all pages") << 0 << 0 << 3;
        QTest::newRow("from 2 to 2") << 2 << 2 << 1;
        QTest::newRow("from 2 to 3") << 2 << 3 << 2;
        QTest::newRow("past the text") << 5 << 6 << 1; // an empty page, as any printer gives
    }
    void pageRangeHonoured()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        MainWindowFixture f;
        const QString pdf = f.path(QStringLiteral("range.pdf"));
        f.dialogs.setPdfOutput(pdf);
        QPrinter& printer = f.dialogs.printer();
        printer.setPageSize(QPageSize(QSizeF(40, 4), QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        f.editor().setText(QStringLiteral("one\ntwo\nthree"));
        f.dialogs.printAnswer(PrintChoice{});
        f.window->actions().filePrint->trigger();
        QCOMPARE(f.dialogs.messages(), QStringList());
        QCOMPARE(pageCount(pdf), pages);
    }

    void printCancelledOrFailing()
    {
        MainWindowFixture f;
        f.editor().setText(QStringLiteral("text"));
        const QString pdf = f.path(QStringLiteral("out.pdf"));
        f.dialogs.setPdfOutput(pdf);
        // No choice means the dialog was cancelled: no file is written and no message is shown.
        f.dialogs.printAnswer(std::nullopt);
        f.window->actions().filePrint->trigger();
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(f.dialogs.messages(), QStringList());

        // A printer that cannot start is reported, not passed over as printed.
        f.dialogs.setPdfOutput(f.path(QStringLiteral("no such folder/out.pdf")));
        f.dialogs.printAnswer(PrintChoice{})
            .expectError(
                QStringLiteral("error occurred in main menu procedures\nreport code 482: Printer error"));
        f.window->actions().filePrint->trigger();
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral(
                     "error occurred in main menu procedures\nreport code 482: Printer error")});
    }

    void printSetup()
    {
        MainWindowFixture f;
        // A false answer cancels Print Setup. Exactly one PrintSetup dialog must still be
        // recorded, with no problems.
        f.dialogs.printSetupAnswer(false);
        f.window->actions().filePrintSetup->trigger();
        QCOMPARE(f.dialogs.shown().size(), 1);
        QCOMPARE(f.dialogs.shown().constFirst().kind, ShownDialog::Kind::PrintSetup);
        QVERIFY(f.dialogs.problems().isEmpty());
    }

    void fonts()
    {
        MainWindowFixture f;
        const QFont before = f.editor().font();
        // A cancelled font dialog leaves the editor font unchanged.
        f.dialogs.fontAnswer(std::nullopt);
        f.window->actions().setupFonts->trigger();
        QCOMPARE(f.editor().font(), before);

        QFont chosen(QStringLiteral("Monospace"), 14);
        chosen.setBold(true);
        chosen.setItalic(true);
        chosen.setUnderline(true); // not one of the four properties that are applied
        f.dialogs.fontAnswer(chosen);
        f.window->actions().setupFonts->trigger();
        // The family, point size, bold and italic are taken from the chosen font, but underline is
        // not.
        const QFont font = f.editor().font();
        QCOMPARE(font.family(), chosen.family());
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(font.bold());
        QVERIFY(font.italic());
        QVERIFY(!font.underline());
        QCOMPARE(f.dialogs.messages(), QStringList());
        QVERIFY(f.dialogs.problems().isEmpty());
    }
};

QTEST_MAIN(TestEditorServices)
#include "tst_editorservices.moc"
