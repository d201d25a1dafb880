/*
 * Drives the keyword help command from end to end. The text selected in an editor becomes a search
 * key, the help file keyword.clp in the library folder from Settings is loaded into a
 * KeywordHelpWindow, and the matching entry is selected and scrolled to the top. The window's Next
 * button searches again from the current selection and wraps around the text, while Copy and
 * Dismiss act on the window itself. Every message goes through ScriptedDialogs, so each test
 * announces the messages it expects, and cleanup fails on any problem the dialogs noted.
 */
#include "core/Settings.h"
#include "library/KeywordHelp.h"
#include "library/KeywordHelpWindow.h"
#include "library/KeywordSearch.h"
#include "library/ScrollSelectionToTop.h"
#include "search/TextSearch.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kelvane;
using kelvane::test::ScriptedDialogs;

namespace {
// Filler lines so that every entry can scroll to the top of the window.
QByteArray filler(int lines)
{
    QByteArray text;
    // Each line holds multi-byte UTF-8 characters, so byte, UTF-16 and line positions in the
    // window differ and a selection or scroll measured in the wrong unit would land elsewhere.
    for (int i = 0; i < lines; ++i)
        text += "    free text of the manual: fa\xc3\xa7"
                "ade \xe2\x86\x92 \xf0\x9d\x84\x9e\r\n"; // wide characters
    return text;
}

// The entries are ':buoys', ':buoy', ':anchor' and ':BUOY' in that order, 40 filler lines apart
// with 60 after the last, so each can reach the top of the window. ':buoys' comes first, so a
// search for buoy must skip it as a longer word. ':BUOY' is a second buoy entry only when letter
// case is ignored.
const QByteArray helpFile = "Keyword manual\r\n" + filler(5) + ":buoys several buoys at once\r\n" +
                            filler(40) + ":buoy a single buoy, first entry\r\n" + filler(40) +
                            ":anchor the only anchor entry\r\n" + filler(40) +
                            ":BUOY second entry for buoy\r\n" + filler(60);

int lineOf(const QString& text, int position)
{
    return static_cast<int>(text.left(position).count(QLatin1Char('\n')));
}
} // namespace

class TestKeywordHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void searchKey_data();
    void searchKey();
    void lookupShowsEntryAtTop_data();
    void lookupShowsEntryAtTop();
    void nextMovesOnAndWraps();
    void nextWithSingleEntryStays();
    void nextTakesEditorSelectionAtClick();
    void nextWithoutHelpSelectionDoesNothing();
    void nextNotFound();
    void entryMarkersStartALineOrFollowABlank_data();
    void entryMarkersStartALineOrFollowABlank();
    void commandFailures_data();
    void commandFailures();
    void failedLookupLeavesVisibleWindowWithReloadedText();
    void helpFileReadAfresh();
    void copyPutsSelectionOnClipboard();
    void dismissHidesCloseBoxDiscards();
    void scrollKeepsFocus();

private:
    void writeHelp(const QByteArray& bytes);
    void selectInEditor(const QString& text);
    // Dereferences the command's current window, so it is usable only after a lookup has created
    // one and before the close box discards it.
    KeywordHelpWindow& window() { return *m_help->window(); }
    QString selectedEntry() { return window().helpText().selectedText(); }
    int selectedLine();
    void pressNext() { window().findChild<QPushButton*>(QStringLiteral("cmdNext"))->click(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<QWidget> m_main;
    TextEditor* m_editor = nullptr;
    // Reset first in cleanup, so the help command goes before the main widget and the editor it
    // was built with.
    std::unique_ptr<KeywordHelp> m_help;
};

void TestKeywordHelp::init()
{
    // A fresh temporary folder per test keeps the help files and the settings file of one test
    // from reaching the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<Settings>(m_dir->filePath(QStringLiteral("Kelvane.conf")));
    // The library folder is stored with a trailing slash, the same form that helpFileReadAfresh
    // writes.
    m_settings->write(Settings::files, Settings::libDir, m_dir->path() + QLatin1Char('/'));
    // m_dialogs lives across tests, so the expectations and records left by the previous test are
    // cleared here.
    m_dialogs.clear();
    m_main = std::make_unique<QWidget>();
    m_editor = test::editorFactory()(m_main.get());
    m_help = std::make_unique<KeywordHelp>(*m_settings, m_dialogs, *m_editor, *m_main, test::editorFactory());
    // Every test starts from the four-entry manual; tests that need other text overwrite the file.
    writeHelp(helpFile);
}

void TestKeywordHelp::cleanup()
{
    // Any problem noted by the scripted dialogs fails the test, with all of the noted problems
    // listed in the failure message.
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
    m_help.reset();
    m_main.reset();
}

void TestKeywordHelp::writeHelp(const QByteArray& bytes)
{
    // WriteOnly truncates any earlier file, and the file closes when it leaves scope, so the bytes
    // are on disk before the next lookup reads them.
    QFile file(m_dir->filePath(QStringLiteral("keyword.clp")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestKeywordHelp::selectInEditor(const QString& text)
{
    m_editor->setText(QStringLiteral("line before\n") + text + QStringLiteral("\nline after"));
    // 'line before' plus its line feed is 12 characters, so selecting from 12 for the text's
    // length covers exactly the given text, even when that text holds line breaks of its own.
    m_editor->select(12, static_cast<int>(text.size()));
}

// Returns the line holding the end of the help window's selection, which is the line of the
// selected entry marker.
int TestKeywordHelp::selectedLine()
{
    TextEditor& help = window().helpText();
    return help.lineOf(help.selectionEnd());
}

void TestKeywordHelp::searchKey_data()
{
    // The key is the selection with outer blanks stripped, cut at the first blank, equals sign,
    // tab, CR or LF, and then given a colon. Always adds a colon even before an existing one;
    // WhenMissing adds one only when none leads.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("always");
    QTest::addColumn<QString>("key");

    QTest::newRow("keyword") << "buoy" << true << ":buoy";
    QTest::newRow("blanks stripped") << "  buoy  " << true << ":buoy";
    QTest::newRow("cut at blank") << "buoy = 2" << true << ":buoy";
    QTest::newRow("cut at equals") << "buoy=2" << true << ":buoy";
    QTest::newRow("cut at tab") << "buoy\t2" << true << ":buoy";
    QTest::newRow("cut at line feed") << "buoy\nanchor" << true << ":buoy";
    QTest::newRow("cut at carriage return") << "buoy\r\n" << true << ":buoy";
    // A leading tab is not stripped, so the cut happens at once and only the colon is left; a
    // leading equals sign does the same.
    QTest::newRow("leading tab stays and cuts") << "\tbuoy" << true << ":";
    QTest::newRow("leading equals cuts") << "=buoy" << true << ":";
    QTest::newRow("colon doubled by the command") << ":buoy" << true << "::buoy";
    QTest::newRow("colon kept by Next") << "  :buoy x" << false << ":buoy";
    QTest::newRow("colon added by Next") << "buoy" << false << ":buoy";
    // An empty selection still yields the bare colon.
    QTest::newRow("nothing selected") << "" << false << ":";
}

void TestKeywordHelp::searchKey()
{
    QFETCH(QString, selection);
    QFETCH(bool, always);
    QFETCH(QString, key);
    QCOMPARE(keywordSearchKey(selection, always ? KeyColon::Always : KeyColon::WhenMissing), key);
}

void TestKeywordHelp::lookupShowsEntryAtTop_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("entry");

    QTest::newRow("buoy, not buoys") << "buoy"
                                     << ":buoy";
    QTest::newRow("letter case ignored") << "BUOY"
                                         << ":buoy";
    QTest::newRow("whole line with value") << "  Buoy = 3"
                                           << ":buoy";
    QTest::newRow("plural") << "buoys"
                            << ":buoys";
    QTest::newRow("single entry") << "anchor\t"
                                  << ":anchor";
}

void TestKeywordHelp::lookupShowsEntryAtTop()
{
    QFETCH(QString, selection);
    QFETCH(QString, entry);
    selectInEditor(selection);

    m_help->showHelpForSelection();

    QVERIFY(m_dialogs.shown().isEmpty());
    QVERIFY(m_help->window());
    QCOMPARE(window().objectName(), QStringLiteral("frmHelp"));
    QCOMPARE(window().windowTitle(), QStringLiteral("Keyword Help"));
    QVERIFY(window().isVisible());
    // The selected text comes from the help file, so a selection in capitals or with a value still
    // selects the lowercase ':buoy'.
    QCOMPARE(selectedEntry(), entry);
    const QString text = window().helpText().text();
    // Searches for the entry after a line feed and before a blank, so ':buoy ' is found and
    // ':buoys' is not. One past the line feed is the start of the entry's own line.
    const int expectedLine =
        lineOf(text, static_cast<int>(text.indexOf(QLatin1Char('\n') + entry + QLatin1Char(' '))) + 1);
    // The entry's line must be both the selection's line and the first visible line, that is,
    // scrolled to the top.
    QCOMPARE(selectedLine(), expectedLine);
    QCOMPARE(window().helpText().firstVisibleLine(), expectedLine);
}

void TestKeywordHelp::nextMovesOnAndWraps()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    const int first = selectedLine();

    pressNext();
    // Next matches ':BUOY' although the key from the editor is lowercase, so its search ignores
    // letter case.
    QCOMPARE(selectedEntry(), QStringLiteral(":BUOY"));
    const int second = selectedLine();
    QVERIFY(second > first);
    QCOMPARE(window().helpText().firstVisibleLine(), second);

    pressNext(); // silently back to the first
    // Wrapping past the end skips ':buoys' near the top again and lands on the first ':buoy'.
    QCOMPARE(selectedLine(), first);
    QCOMPARE(window().helpText().firstVisibleLine(), first);
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestKeywordHelp::nextWithSingleEntryStays()
{
    selectInEditor(QStringLiteral("anchor"));
    m_help->showHelpForSelection();
    const int line = selectedLine();
    // With only one matching entry, the wrap returns to the same line and no message appears.
    pressNext();
    QCOMPARE(selectedLine(), line);
    QCOMPARE(selectedEntry(), QStringLiteral(":anchor"));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestKeywordHelp::nextTakesEditorSelectionAtClick()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    selectInEditor(QStringLiteral(":anchor")); // a colon of its own is not doubled
    // Next reads the editor's selection when it is pressed, not the selection used by the first
    // lookup.
    pressNext();
    QCOMPARE(selectedEntry(), QStringLiteral(":anchor"));
}

void TestKeywordHelp::nextWithoutHelpSelectionDoesNothing()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    TextEditor& help = window().helpText();
    const int position = help.selectionEnd();
    // A collapsed selection leaves Next nothing to search from, so the caret stays put and no
    // message appears.
    help.select(position, 0); // as a click into the text does

    pressNext();
    QCOMPARE(help.selectionEnd(), position);
    QVERIFY(!help.hasSelection());
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestKeywordHelp::nextNotFound()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    selectInEditor(QStringLiteral("mooring"));
    // Next reports a missed search as an information box titled Kelvane, unlike the error that the
    // lookup command gives.
    m_dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("text not found"));
    pressNext();
    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("text not found")});
    QCOMPARE(m_dialogs.shown().at(0).message.icon, MessageIcon::Information);
    QCOMPARE(m_dialogs.shown().at(0).message.title, QStringLiteral("Kelvane"));
    // The failed search leaves the previous selection in the help window.
    QCOMPARE(selectedEntry(), QStringLiteral(":buoy"));
}

// An entry marker starts a line or follows a blank; a colon touching a word in prose is none, and a
// bare colon (a selection that starts with a tab) names no keyword.
void TestKeywordHelp::entryMarkersStartALineOrFollowABlank_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("found"); // position of the entry, -1: "could not find help"

    // The marker after the line feed sits at 14 + 1 = 15; the earlier 'x:material' touches a word
    // and is skipped.
    QTest::newRow("prose colon before the entry")
        << QByteArray("see x:material\n:material chain") << "material" << 15;
    QTest::newRow("after a blank") << QByteArray("a:b  :buoy") << "buoy" << 5;
    // 'x:buoy' is 6 bytes and the tab is one more, so the marker after the tab is at 7.
    QTest::newRow("after a tab") << QByteArray("x:buoy\t:buoy") << "buoy" << 7;
    QTest::newRow("only in prose") << QByteArray("x:buoy y:buoy") << "buoy" << -1;
    // The selection starting with a tab gives the key ':' alone, the ':x' marker at a line start
    // still does not match, and the message quotes the selection with its tab.
    QTest::newRow("bare colon") << QByteArray("a:b\r\n:x") << "\tbuoy" << -1;
}

void TestKeywordHelp::entryMarkersStartALineOrFollowABlank()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, selection);
    QFETCH(int, found);
    writeHelp(file);
    selectInEditor(selection);
    if (found < 0)
        m_dialogs.expectError(QStringLiteral("could not find help for keyword ") + selection);
    m_help->showHelpForSelection();
    if (found < 0) {
        QCOMPARE(m_dialogs.messages(),
                 QStringList{QStringLiteral("could not find help for keyword ") + selection});
        return;
    }
    QVERIFY(m_dialogs.shown().isEmpty());
    // The selection starts at the colon of the marker.
    QCOMPARE(window().helpText().selectionStart(), found);
    QCOMPARE(selectedEntry(), QLatin1Char(':') + selection);
}

void TestKeywordHelp::commandFailures_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QByteArray>("file"); // empty: no help file
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing selected") << "" << helpFile << "Kelvane"
                                      << "no keyword highlighted for help search";
    QTest::newRow("only blanks") << "   " << helpFile << "Kelvane"
                                 << "no keyword highlighted for help search";
    // The %1 is filled with the command's help file path before the message is expected.
    QTest::newRow("no help file") << "buoy" << QByteArray() << "Error"
                                  << "could not find keyword help file %1";
    // The message quotes the selection exactly as selected, with its leading blank and its value.
    QTest::newRow("no entry, selection as selected") << " mooring = 2" << helpFile << "Error"
                                                     << "could not find help for keyword  mooring = 2";
    // The selection is 130000 characters long; the message quotes its first 100 and appends three
    // dots.
    const QString longSelection = QStringLiteral("mooring line ").repeated(10000);
    QTest::newRow("long selection quoted shortened") << longSelection << helpFile << "Error"
                                                     << QStringLiteral("could not find help for keyword ") +
                                                            longSelection.left(100) + QStringLiteral("...");
    // ':buoy' exists, but 'buo' must match a whole keyword.
    QTest::newRow("whole word only") << "buo" << helpFile << "Error"
                                     << "could not find help for keyword buo";
    // Nine bytes, including NULs and a byte that is not valid UTF-8; the lookup still ends in the
    // not-found error.
    QTest::newRow("binary help file") << "buoy" << QByteArray("\0\x01\xff:buoyx\0", 9) << "Error"
                                      << "could not find help for keyword buoy";
}

void TestKeywordHelp::commandFailures()
{
    QFETCH(QString, selection);
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(QString, message);
    if (file.isEmpty())
        QFile::remove(m_dir->filePath(QStringLiteral("keyword.clp")));
    else
        writeHelp(file);
    selectInEditor(selection);
    // helpFilePath() supplies the path the command reports when the file is missing.
    message.replace(QLatin1String("%1"), m_help->helpFilePath());
    m_dialogs.expectMessage(title, message);

    m_help->showHelpForSelection();

    QCOMPARE(m_dialogs.messages(), QStringList{message});
    const MessageSpec shown = m_dialogs.shown().at(0).message;
    QCOMPARE(shown.title, title);
    // The Error messages carry the exclamation icon, and the Kelvane-titled notices carry the
    // information icon.
    QCOMPARE(shown.icon,
             title == QLatin1String("Error") ? MessageIcon::Exclamation : MessageIcon::Information);
    // After a failure, the window either was never created or is not visible.
    QVERIFY(!m_help->window() || !window().isVisible());
}

void TestKeywordHelp::failedLookupLeavesVisibleWindowWithReloadedText()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    // The help file is replaced while the window is open; the next lookup loads it again even
    // though the lookup then fails.
    writeHelp(QByteArrayLiteral("new manual\r\n:anchor only\r\n"));
    m_dialogs.expectError(QStringLiteral("could not find help for keyword buoy"));
    m_help->showHelpForSelection();

    QCOMPARE(m_dialogs.messages(), QStringList{QStringLiteral("could not find help for keyword buoy")});
    QVERIFY(window().isVisible());
    // The CR LF pairs of the new file come back as line feeds, and the old selection is gone.
    QCOMPARE(window().helpText().text(), QStringLiteral("new manual\n:anchor only\n"));
    QVERIFY(!window().helpText().hasSelection());
}

void TestKeywordHelp::helpFileReadAfresh()
{
    selectInEditor(QStringLiteral("anchor"));
    m_help->showHelpForSelection();
    const QString otherDir = m_dir->filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(otherDir));
    // The library folder changes between lookups, and the second lookup reads the other folder's
    // file, so the path is taken from Settings on each command.
    m_settings->write(Settings::files, Settings::libDir, otherDir + QLatin1Char('/'));
    QFile file(otherDir + QStringLiteral("/keyword.clp"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(":anchor from the other library\r\n");
    file.close();

    m_help->showHelpForSelection();
    QCOMPARE(window().helpText().text(), QStringLiteral(":anchor from the other library\n"));
    QCOMPARE(selectedEntry(), QStringLiteral(":anchor"));
}

void TestKeywordHelp::copyPutsSelectionOnClipboard()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    // A known value goes on the clipboard first, so the check shows that Copy replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    window().findChild<QPushButton*>(QStringLiteral("cmdCopy"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(":buoy"));
}

void TestKeywordHelp::dismissHidesCloseBoxDiscards()
{
    selectInEditor(QStringLiteral("buoy"));
    m_help->showHelpForSelection();
    KeywordHelpWindow* first = m_help->window();
    QCOMPARE(first->findChild<QPushButton*>(QStringLiteral("cmdDismiss"))->text(),
             QStringLiteral("&Dismiss"));
    QCOMPARE(first->findChild<QPushButton*>(QStringLiteral("cmdNext"))->text(), QStringLiteral("&Next"));
    QCOMPARE(first->findChild<QPushButton*>(QStringLiteral("cmdCopy"))->text(), QStringLiteral("&Copy"));

    // Dismiss only hides the window; the command keeps the same window and its selection.
    first->findChild<QPushButton*>(QStringLiteral("cmdDismiss"))->click();
    QVERIFY(first->isHidden());
    QCOMPARE(m_help->window(), first);
    QCOMPARE(selectedEntry(), QStringLiteral(":buoy"));

    first->show();
    // The close box drops the window from the command at once and deletes it later; the QPointer
    // turns null once that deletion runs in the event loop that QTRY_VERIFY spins.
    QVERIFY(first->close());
    QVERIFY(!m_help->window()); // gone for the next command at once, deleted later
    QPointer<KeywordHelpWindow> discarded = first;
    QTRY_VERIFY(!discarded);

    // A later lookup builds a new window.
    m_help->showHelpForSelection();
    QVERIFY(m_help->window());
    QVERIFY(window().isVisible());
}

void TestKeywordHelp::scrollKeepsFocus()
{
    // A line edit sits above the editor, so focus can rest on a widget other than the one that
    // scrolls.
    QWidget window;
    auto* line = new QLineEdit(&window);
    TextEditor* text = test::editorFactory()(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(line);
    layout->addWidget(&text->widget());
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    text->setText(lines.join(QLatin1Char('\n')));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    line->setFocus();

    text->select(static_cast<int>(text->text().indexOf(QStringLiteral("line 50"))), 7);
    scrollSelectionToTop(*text);
    QCOMPARE(text->firstVisibleLine(), 50);
    QCOMPARE(QApplication::focusWidget(), line);

    // Near the end it scrolls as far as it can.
    text->select(static_cast<int>(text->text().indexOf(QStringLiteral("line 199"))), 8);
    scrollSelectionToTop(*text);
    QVERIFY(text->firstVisibleLine() > 50);
    QVERIFY(text->firstVisibleLine() < 199);
}

QTEST_MAIN(TestKeywordHelp)
#include "tst_keywordhelp.moc"
