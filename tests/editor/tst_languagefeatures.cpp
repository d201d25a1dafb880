/*
 * Exercises the language support of a QsciScintilla editor: matching blocks with their end,
 * completion, keyword tips, the feature switches and their stored settings, folding, the context
 * menu and the collection of names the text defines. Free functions such as matchingBlockLine,
 * completionsFor and keywordTipAt are checked on a bare editor that holds the numbered sample
 * text. Interactive behaviour goes through the Featured fixture, which wires a LanguageFeatures to
 * a shown, focused editor and to a settings file in a temporary directory. Every test starts
 * without that file, so each switch begins at its default, and tests that send keys first wait for
 * the window to become active. Styles and fold levels are read only after SCI_COLOURISE or a
 * repaint has made Scintilla style the lines in question.
 */
#include "LanguageFixture.h"

#include "core/Settings.h"
#include "editor/BlockMatch.h"
#include "editor/KeywordTips.h"
#include "editor/LanguageFeatures.h"
#include "editor/ProblemCompletion.h"
#include "editor/ProblemLexer.h"
#include "editor/Scintilla.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;

namespace {

using Base = QsciScintillaBase;

const QString sample = QStringLiteral("! a mooring\n"        // 0
                                      "title = \"t\"\n"      // 1
                                      "water\n"              // 2
                                      "    depth = 150\n"    // 3
                                      "end\n"                // 4
                                      "material  steel\n"    // 5
                                      "    mass = 1\n"       // 6
                                      "end\n"                // 7
                                      "section s1\n"         // 8
                                      "  material = steel\n" // 9
                                      "end\n"                // 10
                                      "end\n"                // 11
                                      "water\n");            // 12

} // namespace

// Test slots run in Qt Test order, with init before each one; the data functions feed rows to the
// slot of the same name through QFETCH.
class LanguageFeaturesTest : public QObject
{
    Q_OBJECT

private:
    // An editor with every feature, in a window with the focus, and a settings store of its own.
    struct Featured
    {
        // The steps run in order: the language comes before the text so the text is lexed with it,
        // and refreshNames runs after setText so names the text defines, such as steel, are known
        // before any key is typed. Showing, activating and focusing the window lets key clicks
        // reach the editor.
        explicit Featured(const QString& iniFile, const QString& text = sample)
            : settings(iniFile), features(editor, settings)
        {
            features.setLanguage(test::smallLanguage());
            editor.setText(text);
            features.refreshNames();
            editor.resize(700, 500);
            editor.show();
            editor.activateWindow();
            editor.setFocus();
        }
        // Returns false if the window does not become active within the Qt Test default timeout;
        // key-driven tests verify this first so their clicks are not lost.
        bool ready() { return QTest::qWaitForWindowActive(&editor); }
        // QsciScintilla::text(line) includes the line's end-of-line characters, which is why some
        // checks compare against a string ending in a newline.
        QString line(int n) { return editor.text(n); }
        // True while Scintilla's autocompletion list is open.
        bool listShown() { return editor.SendScintilla(Base::SCI_AUTOCACTIVE) != 0; }
        void caretTo(int line, int index) { editor.setCursorPosition(line, index); }

        // Declaration order matters: members are built in this order whatever the initializer list
        // says, so editor and settings exist before features takes references to them, and
        // features is destroyed first.
        QsciScintilla editor;
        Settings settings;
        LanguageFeatures features;
    };

    // The settings file every Featured of a test shares, so a second fixture in the same test
    // reads what the first one stored.
    QString iniFile() { return m_dir.filePath(QStringLiteral("Kelvane.conf")); }

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Removing the file gives each test default settings, with every feature on.
    void init() { QFile::remove(iniFile()); }

    void matchesABlockWithItsEnd_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("partner");

        QTest::newRow("keyword to its end") << 2 << 4;
        QTest::newRow("end to its keyword") << 7 << 5;
        QTest::newRow("a key named like a block is no block") << 9 << -1;
        QTest::newRow("block around a key named like one") << 8 << 10;
        QTest::newRow("stray end") << 11 << -1;
        QTest::newRow("block without end") << 12 << -1;
        QTest::newRow("ordinary line") << 3 << -1;
    }
    void matchesABlockWithItsEnd()
    {
        QFETCH(int, line);
        QFETCH(int, partner);
        QsciScintilla editor;
        editor.setText(sample);
        QCOMPARE(matchingBlockLine(editor, test::smallLanguage(), line), partner);
    }

    // Blocks of any length, both ways.
    void matchesALongBlock()
    {
        QsciScintilla editor;
        constexpr int inside = 25000;
        // Lines are water at 0, then 25000 key lines at 1 to 25000, end at 25001 and a second
        // water at 25002 with no end after it.
        editor.setText(QStringLiteral("water\n") + QStringLiteral(" depth = 1\n").repeated(inside) +
                       QStringLiteral("end\nwater\n"));
        QCOMPARE(matchingBlockLine(editor, test::smallLanguage(), 0), inside + 1);
        QCOMPARE(matchingBlockLine(editor, test::smallLanguage(), inside + 1), 0);
        // The trailing water opens a block that never closes, so it has no partner.
        QCOMPARE(matchingBlockLine(editor, test::smallLanguage(), inside + 2), -1);
    }

    void marksTheBlockAtTheCaret_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QList<int>>("matched");   // lines whose first word is marked as a pair
        QTest::addColumn<QList<int>>("unmatched"); // lines whose first word is marked alone

        QTest::newRow("pair") << 5 << QList<int>{5, 7} << QList<int>{};
        QTest::newRow("stray end") << 11 << QList<int>{} << QList<int>{11};
        QTest::newRow("no block") << 3 << QList<int>{} << QList<int>{};
    }
    void marksTheBlockAtTheCaret()
    {
        QFETCH(int, line);
        QFETCH(QList<int>, matched);
        QFETCH(QList<int>, unmatched);
        Featured f(iniFile());
        f.caretTo(line, 1);
        f.features.lexer(); // the caret move reaches the matcher through Scintilla's update
        QCoreApplication::processEvents();
        for (int l = 0; l < f.editor.lines(); ++l) {
            // The first word of a line starts at its indent position, which is where the
            // indicators are expected.
            const long wordAt = f.editor.SendScintilla(Base::SCI_GETLINEINDENTPOSITION, l);
            QCOMPARE(
                f.editor.SendScintilla(Base::SCI_INDICATORVALUEAT, BlockMatch::matchedIndicator, wordAt) != 0,
                matched.contains(l));
            QCOMPARE(f.editor.SendScintilla(Base::SCI_INDICATORVALUEAT, BlockMatch::unmatchedIndicator,
                                            wordAt) != 0,
                     unmatched.contains(l));
        }
    }

    void offersCompletions_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("words");

        const QStringList keywords = {QStringLiteral("material"), QStringLiteral("mass"),
                                      QStringLiteral("Depth")};
        const QStringList objects = {QStringLiteral("Wire A"), QStringLiteral("mast_top"),
                                     QStringLiteral("MASS")};
        // MA matches mass, MASS, mast_top and material regardless of case; the expected list keeps
        // one mass, the one from the first list, and sorts the rest, while Depth does not match.
        QTest::newRow("any case, each once, in order")
            << QStringLiteral("MA")
            << QStringList{QStringLiteral("mass"), QStringLiteral("mast_top"), QStringLiteral("material")};
        // A name with a blank in it is offered whole.
        QTest::newRow("names with blanks") << QStringLiteral("wi") << QStringList{QStringLiteral("Wire A")};
        QTest::newRow("none") << QStringLiteral("zz") << QStringList{};
    }
    void offersCompletions()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, words);
        const QStringList keywords = {QStringLiteral("material"), QStringLiteral("mass"),
                                      QStringLiteral("Depth")};
        const QStringList objects = {QStringLiteral("Wire A"), QStringLiteral("mast_top"),
                                     QStringLiteral("MASS")};
        // The sources are passed in order, keywords before object names.
        QCOMPARE(completionsFor(prefix, {&keywords, &objects}), words);
    }

    void completesAsTheUserTypes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        // Empty when no list is expected, since the slot returns before pressing Enter.
        QTest::addColumn<QString>("line"); // after Enter, when a list was shown

        QTest::newRow("two letters are too few") << QStringLiteral("ma") << false << QString();
        QTest::newRow("keyword after three letters")
            << QStringLiteral("MAT") << true << QStringLiteral("material");
        // The name offered here comes from the small test language, not from the sample text.
        QTest::newRow("object name") << QStringLiteral("chai") << true << QStringLiteral("chain_studless_76");
        // steel is known only because the fixture collected the names that the sample defines.
        QTest::newRow("name the text defines")
            << QStringLiteral("x = ste") << true << QStringLiteral("x = steel");
        // Completion is not offered inside a comment or inside quoted text, even after three
        // letters.
        QTest::newRow("not in a comment") << QStringLiteral("! mat") << false << QString();
        QTest::newRow("not in quoted text") << QStringLiteral("title = \"mat") << false << QString();
        QTest::newRow("nothing to offer") << QStringLiteral("qqqq") << false << QString();
    }
    void completesAsTheUserTypes()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(QString, line);
        // The added newline leaves empty lines after the sample's last line, so typing starts on a
        // line of its own.
        Featured f(iniFile(), sample + QStringLiteral("\n"));
        QVERIFY(f.ready());
        f.caretTo(f.editor.lines() - 1, 0);
        QTest::keyClicks(&f.editor, typed);
        QCOMPARE(f.listShown(), shown);
        if (!shown)
            return;
        // Return accepts the selected entry and replaces the typed prefix with it.
        QTest::keyClick(&f.editor, Qt::Key_Return);
        QCOMPARE(f.line(f.editor.lines() - 1), line);
    }

    // A word typed in full is finished: Return starts the next line instead of taking the word again.
    void returnAfterAWholeWordStartsANewLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");

        QTest::newRow("keyword") << QStringLiteral("water") << QStringLiteral("water");
        QTest::newRow("other case") << QStringLiteral("WATER") << QStringLiteral("WATER");
        QTest::newRow("name the text defines") << QStringLiteral("x = steel") << QStringLiteral("x = steel");
    }
    void returnAfterAWholeWordStartsANewLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        Featured f(iniFile(), sample + QStringLiteral("\n"));
        QVERIFY(f.ready());
        const int last = f.editor.lines() - 1;
        f.caretTo(last, 0);
        QTest::keyClicks(&f.editor, typed);
        QTest::keyClick(&f.editor, Qt::Key_Return);
        QTest::keyClicks(&f.editor, QStringLiteral("depth = 5"));
        // Return after a whole word must not leave the word changed: the line keeps exactly what
        // was typed and then ends, and the next keys go to a new line.
        QCOMPARE(f.line(last), line + QLatin1Char('\n'));
        QCOMPARE(f.line(last + 1), QStringLiteral("depth = 5"));
    }

    void completesOnCtrlSpace()
    {
        // One letter is below the three that open a list by themselves.
        Featured f(iniFile(), QStringLiteral("d"));
        QVERIFY(f.ready());
        f.caretTo(0, 1);
        // Ctrl+Space asks for the list explicitly, so one letter is enough.
        QTest::keyClick(&f.editor, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(f.listShown());
        // Tab accepts the entry; depth is the only completion the row expects for d.
        QTest::keyClick(&f.editor, Qt::Key_Tab);
        QCOMPARE(f.line(0), QStringLiteral("depth"));
    }

    void tipsForKeywords_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tip");

        QTest::newRow("block keyword, both entries")
            << 5 << 3
            << QStringLiteral("material name ... end\nBlock for a material.\n\nmaterial = name\nThe "
                              "section's material.");
        QTest::newRow("indented key, at its end")
            << 3 << 9 << QStringLiteral("depth = number\nWater depth in m.");
        // Index 13 falls in the number 150.
        QTest::newRow("value is no keyword") << 3 << 13 << QString();
        // mass is a keyword of the language, but it has no help text, so the tip is empty.
        QTest::newRow("keyword without help") << 6 << 5 << QString();
        QTest::newRow("comment") << 0 << 3 << QString();
    }
    void tipsForKeywords()
    {
        QFETCH(int, line);
        QFETCH(int, index);
        QFETCH(QString, tip);
        QsciScintilla editor;
        editor.setText(sample);
        const long position = editor.positionFromLineIndex(line, index);
        QCOMPARE(keywordTipAt(editor, test::smallLanguage(), position).text, tip);
    }

    void showsATip()
    {
        Featured f(iniFile());
        QVERIFY(f.ready());
        // Tips are on by default; the check below uses a separate KeywordTips on the same editor
        // and language.
        QVERIFY(f.features.switches()[LanguageFeatures::KeywordTips]->isChecked());
        KeywordTips tips(f.editor, f.features.language());
        QVERIFY(tips.showAt(f.editor.positionFromLineIndex(3, 5)));
        QVERIFY(f.editor.SendScintilla(Base::SCI_CALLTIPACTIVE));
    }

    // Each switch acts on the editor and is remembered for the next editor.
    void switchesAreRemembered_data()
    {
        QTest::addColumn<int>("feature");
        QTest::addColumn<QString>("key");

        QTest::newRow("highlighting")
            << int(LanguageFeatures::Highlighting) << QStringLiteral("Highlighting");
        QTest::newRow("line numbers") << int(LanguageFeatures::LineNumbers) << QStringLiteral("LineNumbers");
        QTest::newRow("block matching")
            << int(LanguageFeatures::BlockMatching) << QStringLiteral("BlockMatching");
        QTest::newRow("completion") << int(LanguageFeatures::Completion) << QStringLiteral("Completion");
        QTest::newRow("keyword tips") << int(LanguageFeatures::KeywordTips) << QStringLiteral("KeywordTips");
        QTest::newRow("folding") << int(LanguageFeatures::Folding) << QStringLiteral("Folding");
    }
    void switchesAreRemembered()
    {
        QFETCH(int, feature);
        QFETCH(QString, key);
        const auto which = LanguageFeatures::Feature(feature);
        {
            Featured f(iniFile());
            const std::unique_ptr<QMenu> menu(f.features.createContextMenu());
            QAction* action = f.features.switches()[which];
            // Each switch must appear in the context menu built by createContextMenu, which the
            // unique_ptr deletes.
            QVERIFY(menu->actions().contains(action));
            QVERIFY(menu->actions().size() > LanguageFeatures::featureCount + 1); // the edit commands too
            QVERIFY(action->isChecked());
            // Triggering the checked action turns the feature off.
            action->trigger();
            QVERIFY(!f.features.isEnabled(which));
        }
        QSettings store(iniFile(), QSettings::IniFormat);
        // The switch is stored under the Editor group as the string 0.
        QCOMPARE(store.value(QStringLiteral("Editor/") + key).toString(), QStringLiteral("0"));

        // A fresh fixture on the same file must start with the feature off.
        Featured again(iniFile());
        QVERIFY(again.ready());
        QVERIFY(!again.features.isEnabled(which));
        // What the user sees of each switched-off feature.
        switch (which) {
        case LanguageFeatures::Highlighting:
            // Styling the whole text first means the Default style at depth is due to highlighting
            // being off, not to unstyled text.
            again.editor.SendScintilla(Base::SCI_COLOURISE, 0L, -1L);
            QCOMPARE(
                again.editor.SendScintilla(Base::SCI_GETSTYLEAT, again.editor.positionFromLineIndex(3, 5)),
                long(ProblemLexer::Default));
            break;
        case LanguageFeatures::LineNumbers:
            QCOMPARE(again.editor.marginWidth(0), 0);
            break;
        case LanguageFeatures::BlockMatching:
            again.caretTo(2, 0);
            QCOMPARE(again.editor.SendScintilla(Base::SCI_INDICATORVALUEAT, BlockMatch::matchedIndicator,
                                                again.editor.positionFromLineIndex(2, 0)),
                     0L);
            break;
        case LanguageFeatures::Completion:
            again.caretTo(again.editor.lines() - 1, 5);
            QTest::keyClicks(&again.editor, QStringLiteral(" mat"));
            // Neither typing three letters nor Ctrl+Space may open a list while completion is off.
            QVERIFY(!again.listShown());
            QTest::keyClick(&again.editor, Qt::Key_Space, Qt::ControlModifier);
            QVERIFY(!again.listShown());
            break;
        case LanguageFeatures::KeywordTips:
            // The dwell time that the switch leaves on the editor when tips are off.
            QCOMPARE(again.editor.SendScintilla(Base::SCI_GETMOUSEDWELLTIME), 10000000L);
            break;
        case LanguageFeatures::Folding:
            QCOMPARE(again.editor.marginWidth(2), 0);
            break;
        }
        // And on again.
        again.features.switches()[which]->trigger();
        QVERIFY(again.features.isEnabled(which));
        // Switching on again stores 1 under the same key.
        QCOMPARE(again.settings.read(Settings::editor, key, QString()), QStringLiteral("1"));
    }

    // A folded block whose first line stops opening a block is shown again: no line stays hidden
    // without a fold marker to open it.
    void aFoldThatLosesItsHeaderOpens_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("stillFolded");

        QTest::newRow("typed before the keyword") << QStringLiteral("type x") << false;
        QTest::newRow("line cleared") << QStringLiteral("clear") << false;
        QTest::newRow("typed after the keyword's name") << QStringLiteral("type at end") << true;
    }
    void aFoldThatLosesItsHeaderOpens()
    {
        QFETCH(QString, edit);
        QFETCH(bool, stillFolded);
        Featured f(iniFile());
        QVERIFY(f.ready());
        f.editor.SendScintilla(Base::SCI_COLOURISE, 0L, -1L);
        f.editor.SendScintilla(Base::SCI_FOLDLINE, 5L, long(Base::SC_FOLDACTION_CONTRACT));
        QVERIFY(!f.editor.SendScintilla(Base::SCI_GETLINEVISIBLE, 6L));
        if (edit == QLatin1String("type x")) {
            f.caretTo(5, 0);
            // An x before the keyword makes the first word xmaterial, so the line no longer opens
            // a block.
            QTest::keyClick(&f.editor, Qt::Key_X);
        } else if (edit == QLatin1String("clear")) {
            f.editor.setSelection(5, 0, 5, 15);
            QTest::keyClick(&f.editor, Qt::Key_Delete);
        } else {
            f.caretTo(5, 15);
            QTest::keyClicks(&f.editor, QStringLiteral("x"));
        }
        f.editor.repaint(); // the edited line is styled as it is shown
        QCoreApplication::processEvents();
        // The line under the header is hidden exactly when the fold is expected to stay closed.
        QCOMPARE(!f.editor.SendScintilla(Base::SCI_GETLINEVISIBLE, 6L), stillFolded);
        // Every hidden line lies under a folded header.
        for (long line = 0; line < f.editor.lines(); ++line) {
            if (f.editor.SendScintilla(Base::SCI_GETLINEVISIBLE, line))
                continue;
            // Every hidden line must have a fold parent that is a header and is contracted; a
            // hidden line without one could not be opened from the fold margin.
            const long header = f.editor.SendScintilla(Base::SCI_GETFOLDPARENT, line);
            QVERIFY2(header >= 0, qPrintable(QStringLiteral("line %1 hidden without a header").arg(line)));
            QVERIFY(f.editor.SendScintilla(Base::SCI_GETFOLDLEVEL, header) & Base::SC_FOLDLEVELHEADERFLAG);
            QVERIFY(!f.editor.SendScintilla(Base::SCI_GETFOLDEXPANDED, header));
        }
    }

    // The right button and the Menu key show the same menu: the edit commands and the six switches, and
    // no shortcut of the editor's own that the window uses for something else.
    void oneContextMenuFromMouseAndKeyboard_data()
    {
        QTest::addColumn<bool>("fromMouse");
        QTest::newRow("right button") << true;
        QTest::newRow("menu key") << false;
    }
    void oneContextMenuFromMouseAndKeyboard()
    {
        QFETCH(bool, fromMouse);
        Featured f(iniFile());
        QVERIFY(f.ready());
        QStringList seen;
        // Showing the context menu blocks inside sendEvent until the menu closes, so this single
        // shot, which runs once the menu's own event loop is going, reads the menu and closes it.
        // Each entry is recorded as its text, a bar and its shortcut.
        QTimer::singleShot(0, this, [&seen] {
            // The menu is open now: read it and close it.
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    seen << action->text() + QLatin1Char('|') + action->shortcut().toString();
            }
            menu->close();
        });
        if (fromMouse) {
            // A mouse context event goes to the viewport, as Qt delivers it for a scroll area.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                    f.editor.viewport()->mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(f.editor.viewport(), &event);
        } else {
            // A keyboard context event goes to the editor widget itself.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 20),
                                    f.editor.mapToGlobal(QPoint(20, 20)));
            QApplication::sendEvent(&f.editor, &event);
        }
        // Each switch must appear with no shortcut, since the expected entry ends right after the
        // bar.
        for (QAction* action : f.features.switches())
            QVERIFY2(seen.contains(action->text() + QLatin1Char('|')), qPrintable(seen.join(u',')));
        QVERIFY2(seen.contains(QStringLiteral("&Paste|")) && seen.contains(QStringLiteral("Select &All|")),
                 qPrintable(seen.join(u',')));
        // No entry may carry Ctrl+A, even though Select All is present.
        for (const QString& item : seen)
            QVERIFY2(!item.contains(QLatin1String("Ctrl+A")), qPrintable(item));
    }

    // A name used above its definition shows as a name once the names were collected.
    void namesUsedBeforeTheirDefinition()
    {
        QsciScintilla editor;
        Settings settings(iniFile());
        LanguageFeatures features(editor, settings);
        features.setLanguage(test::smallLanguage());
        editor.setText(QStringLiteral("section s\n  material = steel\nend\nmaterial steel\nend\n"));
        const long use = editor.positionFromLineIndex(1, 13);
        editor.SendScintilla(Base::SCI_COLOURISE, 0L, -1L);
        // Without a survey of the names the lexer does not know steel yet, so the use is styled as
        // Default.
        QCOMPARE(editor.SendScintilla(Base::SCI_GETSTYLEAT, use), long(ProblemLexer::Default));
        features.refreshNames();
        editor.SendScintilla(Base::SCI_COLOURISE, 0L, -1L);
        // After refreshNames the same position is styled as a Name.
        QCOMPARE(editor.SendScintilla(Base::SCI_GETSTYLEAT, use), long(ProblemLexer::Name));
    }

    // A new text is read for its names once it is shown.
    void learnsTheNamesOfANewText()
    {
        QsciScintilla editor;
        Settings settings(iniFile());
        LanguageFeatures features(editor, settings);
        features.setLanguage(test::smallLanguage());
        for (const QString& name : {QStringLiteral("first_rope"), QStringLiteral("second_rope")}) {
            editor.setText(QStringLiteral("! a problem\nmaterial ") + name + QStringLiteral("\nend\n"));
            // The names are collected after setText without an explicit refresh, so the check
            // waits for them.
            QTRY_VERIFY(features.lexer().definedNames().contains(name));
        }
        // Only the second text's name remains: loading a new text replaces the collected names
        // rather than adding to them.
        QCOMPARE(features.lexer().definedNames(), QStringList{QStringLiteral("second_rope")});
    }

    // Highlighting switched off and on again, or a new language, colours the text on the screen again.
    void coloursAgainAfterASwitch()
    {
        Featured f(iniFile());
        QVERIFY(f.ready());
        const long keyword = f.editor.positionFromLineIndex(3, 5);
        // A repaint makes the editor style what is on screen before the style at depth is read.
        const auto shown = [&] {
            f.editor.repaint();
            return f.editor.SendScintilla(Base::SCI_GETSTYLEAT, keyword);
        };
        QCOMPARE(shown(), long(ProblemLexer::Keyword));
        f.features.setEnabled(LanguageFeatures::Highlighting, false);
        QCOMPARE(shown(), long(ProblemLexer::Default));
        f.features.setEnabled(LanguageFeatures::Highlighting, true);
        QCOMPARE(shown(), long(ProblemLexer::Keyword));
        f.features.setLanguage(test::smallLanguage());
        QCOMPARE(shown(), long(ProblemLexer::Keyword));
        QVERIFY(f.editor.SendScintilla(Base::SCI_GETFOLDLEVEL, 2) & Base::SC_FOLDLEVELHEADERFLAG);
    }

    // A definition taken out of the text is forgotten once the text was read again.
    void forgetsANameNoLongerDefined()
    {
        Featured f(iniFile(), QStringLiteral("material steel\nend\nmaterial rope\nend\n"));
        QVERIFY(f.features.lexer().definedNames().contains(QStringLiteral("rope")));
        f.editor.setSelection(2, 9, 2, 13);
        f.editor.removeSelectedText();
        // The edit starts a new survey; the names are compared only once it has finished.
        QTRY_VERIFY(!f.features.lexer().surveying());
        QCOMPARE(f.features.lexer().definedNames(), QStringList{QStringLiteral("steel")});
        f.editor.setCursorPosition(2, 9);
        // With choose-single off, one match would still be listed rather than inserted, so
        // complete() returning false means nothing starts with ro.
        f.editor.SendScintilla(Base::SCI_AUTOCSETCHOOSESINGLE, 0L);
        QTest::keyClicks(&f.editor, QStringLiteral("ro"));
        QVERIFY(!f.features.complete());
    }

    // A jump far beyond what is styled shows the lines on the screen in their colours and folds at once,
    // also after an edit above them changed their depth.
    void coloursTheScreenAfterAJump()
    {
        constexpr int blocks = 40000;
        // The unclosed water on top puts every material block one level deep; each block is three
        // lines, so the text has 120002 lines including the empty last one.
        const QString text =
            QStringLiteral("water\n") + QStringLiteral("material m\n mass = 2 ! kg\nend\n").repeated(blocks);
        Featured f(iniFile(), text);
        QVERIFY(f.ready());
        // The name survey must finish before the jump, so the styling checked below is not racing
        // it.
        QTRY_VERIFY(!f.features.lexer().surveying());
        const int last = f.editor.lines() - 1;
        f.editor.setCursorPosition(last - 2, 0);
        f.editor.ensureLineVisible(last);
        f.editor.repaint();
        const long styled = f.editor.SendScintilla(Base::SCI_GETENDSTYLED);
        // Less than half the text styled shows that only the lines around the screen were styled,
        // not everything above them.
        QVERIFY2(styled < text.size() / 2, qPrintable(QString::number(styled)));

        const auto check = [&](int depth) {
            const int first = int(f.editor.SendScintilla(Base::SCI_GETFIRSTVISIBLELINE));
            QVERIFY(first > blocks);
            for (int line = first; line < last; ++line) {
                const long from = f.editor.positionFromLineIndex(line, 0);
                const QString words = f.line(line);
                const int level = int(f.editor.SendScintilla(Base::SCI_GETFOLDLEVEL, line));
                // The fold level number, with the header and white flags masked off, minus the
                // base gives the nesting depth.
                const int number = (level & Base::SC_FOLDLEVELNUMBERMASK) - Base::SC_FOLDLEVELBASE;
                if (words.startsWith(QStringLiteral("material"))) {
                    QCOMPARE(f.editor.SendScintilla(Base::SCI_GETSTYLEAT, from), long(ProblemLexer::Keyword));
                    QVERIFY(level & Base::SC_FOLDLEVELHEADERFLAG);
                    QCOMPARE(number, depth);
                } else if (words.startsWith(QStringLiteral(" mass"))) {
                    // In a mass line the number 2 is at offset 8, and offset 11 falls in the
                    // comment after the exclamation mark.
                    QCOMPARE(f.editor.SendScintilla(Base::SCI_GETSTYLEAT, from + 8),
                             long(ProblemLexer::Number));
                    QCOMPARE(f.editor.SendScintilla(Base::SCI_GETSTYLEAT, from + 11),
                             long(ProblemLexer::Comment));
                    QCOMPARE(number, depth + 1);
                } else {
                    QCOMPARE(f.editor.SendScintilla(Base::SCI_GETSTYLEAT, from),
                             long(ProblemLexer::BlockEnd));
                }
            }
        };
        // With water open above them, the material headers are at depth 1 and their mass lines at
        // depth 2.
        check(1);
        // The unclosed block at the top is gone: the screen's blocks are a level higher.
        f.editor.setSelection(0, 0, 0, 5);
        f.editor.removeSelectedText();
        f.editor.ensureLineVisible(last);
        f.editor.repaint();
        check(0);
    }

    // The font of every style and of the margins, as the editor sets it: the numbers still fit.
    void numberMarginFollowsTheFont()
    {
        Featured f(iniFile());
        const int before = f.editor.marginWidth(0);
        QFont big = f.editor.font();
        big.setPointSize(big.pointSize() * 3);
        // A style number of -1 sets the font of every style of the lexer.
        f.features.lexer().setFont(big, -1);
        f.editor.setMarginsFont(big);
        // The margin width grows after the font change, so the check waits; tripling the font must
        // at least double the width.
        QTRY_VERIFY(f.editor.marginWidth(0) > 2 * before);
    }

    void everyFeatureIsOnByDefault()
    {
        Featured f(iniFile());
        // The ini file was removed in init, so these are the defaults.
        for (int i = 0; i < LanguageFeatures::featureCount; ++i)
            QVERIFY(f.features.isEnabled(LanguageFeatures::Feature(i)));
        // Margin 0 holds the line numbers and margin 2 the fold markers, both visible by default.
        QVERIFY(f.editor.marginWidth(0) > 0);
        QVERIFY(f.editor.marginWidth(2) > 0);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot.
QTEST_MAIN(LanguageFeaturesTest)
#include "tst_languagefeatures.moc"
