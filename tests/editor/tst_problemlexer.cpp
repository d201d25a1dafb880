/*
 * Tests the problem-file lexer by running it inside a real QsciScintilla editor. The Styled helper
 * attaches the lexer with a language, sets the text and repeats Scintilla's colourise request
 * until every byte is styled. Tests then read each byte's style back as a letter, or each line's
 * fold level as a depth with "h" on block headers, and compare the strings to expected rows.
 * Further tests restyle after an insert, show a large text in a window, collect the names the text
 * defines for completion, and turn highlighting off.
 */
#include "LanguageFixture.h"

#include "editor/ProblemLexer.h"
#include "editor/Scintilla.h"

#include <QtTest>

using namespace kelvane;

namespace {

using Base = QsciScintillaBase;

// One letter per style, so a table row shows a line's colours under its text.
char letter(int style)
{
    // Styles 0 to 6 map in order to d, c, k, e, #, " and N, the key given above the stylesALine
    // rows.
    return "dcke#\"N"[style];
}

} // namespace

class ProblemLexerTest : public QObject
{
    Q_OBJECT

private:
    // An editor with the lexer, its text styled from the start to the end.
    struct Styled
    {
        // The language is set before the lexer is attached and the text put in, so the first
        // styling already uses it; colourise then styles the whole text, so every check reads
        // finished styles and fold levels.
        explicit Styled(const QString& text, const ProblemLanguage& language = test::smallLanguage())
        {
            lexer.setLanguage(language);
            editor.setLexer(&lexer);
            editor.setText(text);
            colourise();
        }
        // Runs before either member is destroyed, so the editor lets go of the lexer while both
        // still exist.
        ~Styled() { editor.setLexer(nullptr); }
        // Styling goes a slice at a time: asks until the whole text is styled.
        void colourise()
        {
            // The first pass starts at 0, and -1 asks for the rest of the text; later passes
            // resume at SCI_GETENDSTYLED, the first unstyled position, until it reaches
            // SCI_GETLENGTH. An empty text has length 0 and needs no second pass.
            editor.SendScintilla(Base::SCI_COLOURISE, 0L, -1L);
            while (editor.SendScintilla(Base::SCI_GETENDSTYLED) < editor.SendScintilla(Base::SCI_GETLENGTH))
                editor.SendScintilla(Base::SCI_COLOURISE, editor.SendScintilla(Base::SCI_GETENDSTYLED), -1L);
        }
        // Reads one style per byte from the line start up to, but not including, its line end, so
        // a character beyond ASCII gives one letter per UTF-8 byte: "ÉTAT" gives five k.
        QString styles(int line)
        {
            const long from = editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line);
            const long to = editor.SendScintilla(Base::SCI_GETLINEENDPOSITION, line);
            QString letters;
            for (long at = from; at < to; ++at)
                letters += QLatin1Char(letter(int(editor.SendScintilla(Base::SCI_GETSTYLEAT, at))));
            return letters;
        }
        // The level's number bits hold the depth plus SC_FOLDLEVELBASE, so subtracting the base
        // prints 0 at top level, and the header flag adds "h". A text ending in a line end has one
        // more, empty line, which prints too: "two blocks" has seven text lines and eight entries.
        QString folds()
        {
            QString text;
            for (int line = 0; line < editor.lines(); ++line) {
                const int level = int(editor.SendScintilla(Base::SCI_GETFOLDLEVEL, line));
                text += QString::number((level & Base::SC_FOLDLEVELNUMBERMASK) - Base::SC_FOLDLEVELBASE);
                if (level & Base::SC_FOLDLEVELHEADERFLAG)
                    text += QLatin1Char('h');
                text += QLatin1Char(' ');
            }
            return text.trimmed();
        }

        ProblemLexer lexer;
        QsciScintilla editor;
    };

private Q_SLOTS:
    void stylesALine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("styles");

        // d default, c comment, k keyword, e end, " quoted, # number, N defined name
        QTest::newRow("comment") << QStringLiteral("! all of it") << 0 << QStringLiteral("ccccccccccc");
        QTest::newRow("keyword, number, comment")
            << QStringLiteral("  depth = 150.0 ! m") << 0 << QStringLiteral("ddkkkkkddd#####dccc");
        QTest::newRow("keyword in any case") << QStringLiteral("DePTh=1") << 0 << QStringLiteral("kkkkkd#");
        QTest::newRow("only the first word is a keyword")
            << QStringLiteral("mass = depth") << 0 << QStringLiteral("kkkkdddddddd");
        QTest::newRow("quoted text") << QStringLiteral("title = \"a ! b\"") << 0
                                     << QStringLiteral("kkkkkddd\"\"\"\"\"\"\"");
        QTest::newRow("unclosed quote runs to the line end")
            << QStringLiteral("title = \"ab\nmass") << 0 << QStringLiteral("kkkkkddd\"\"\"");
        QTest::newRow("numbers") << QStringLiteral("x = -230.0 5.7e8 .5 +1E-3") << 0
                                 << QStringLiteral("dddd######d#####d##d#####");
        // left(9) cuts ten d to nine, one per byte of "x = n1 2x": neither n1 nor 2x counts as a
        // number.
        QTest::newRow("digits in a word are no number")
            << QStringLiteral("x = n1 2x") << 0 << QStringLiteral("dddddddddd").left(9);
        QTest::newRow("block end") << QStringLiteral("End ! done") << 0 << QStringLiteral("eeedcccccc");
        QTest::newRow("defining a name")
            << QStringLiteral("material chain_76") << 0 << QStringLiteral("kkkkkkkkdNNNNNNNN");
        // The first line "material steel" defines steel, so on the fourth line its use takes N
        // while the keyword before "=" stays k.
        QTest::newRow("using a defined name")
            << QStringLiteral("material steel\nend\nsection s\nmaterial = steel\nend") << 3
            << QStringLiteral("kkkkkkkkdddNNNNN");
        QTest::newRow("a keyword = value defines nothing")
            << QStringLiteral("material = steel") << 0 << QStringLiteral("kkkkkkkkdddddddd");
        QTest::newRow("not a keyword") << QStringLiteral("colour = 1") << 0 << QStringLiteral("ddddddddd#");
        // The row reads the second line, where "! kg·m" is six characters but seven bytes, hence
        // seven c.
        QTest::newRow("non-ASCII text")
            << QStringLiteral("! é\nmass = 1 ! kg·m") << 1 << QStringLiteral("kkkkddd#dccccccc");
    }
    void stylesALine()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, styles);
        Styled styled(text);
        QCOMPARE(styled.styles(line), styles);
    }

    // Keywords as the help file may give them: long, or with letters beyond ASCII.
    void recognisesEveryKeyword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("styles");

        const QString longKeyword = QStringLiteral("k").repeated(70);
        QTest::newRow("keyword longer than 64 characters")
            << longKeyword + QStringLiteral(" = 1")
            << QStringLiteral("k").repeated(70) + QStringLiteral("ddd#");
        QTest::newRow("upper-case non-ASCII keyword")
            << QStringLiteral("\u00c9TAT = 1") << QStringLiteral("kkkkkddd#");
        QTest::newRow("lower-case non-ASCII keyword")
            << QStringLiteral("\u00e9tat = 1") << QStringLiteral("kkkkkddd#");
        // The no-break space is two UTF-8 bytes, styled dd, and it ends the number 5 before it.
        QTest::newRow("number before a no-break space")
            << QStringLiteral("depth = 5\u00a0! m") << QStringLiteral("kkkkkddd#ddccc");
        // A no-break space also separates words: the 5 after it is a number, not part of "a".
        QTest::newRow("no-break space between words")
            << QStringLiteral("depth = a\u00a05") << QStringLiteral("kkkkkdddddd#");
        QTest::newRow("a long word is no keyword")
            << QStringLiteral("x").repeated(80) << QStringLiteral("d").repeated(80);
    }
    void recognisesEveryKeyword()
    {
        QFETCH(QString, text);
        QFETCH(QString, styles);
        // Builds its own three-keyword language instead of test::smallLanguage(); "état" is given
        // in lower case, so the ÉTAT row shows that matching ignores case beyond ASCII too.
        const ProblemLanguage language({{QStringLiteral("k").repeated(70), false, {}},
                                        {QStringLiteral("\u00e9tat"), false, {}},
                                        {QStringLiteral("depth"), false, {}}},
                                       {});
        Styled styled(text, language);
        QCOMPARE(styled.styles(0), styles);
    }

    // Scintilla shows so many levels of folds; deeper blocks keep their depth all the same.
    void foldsDeepNesting()
    {
        constexpr int depth = 5000;
        QString text = QStringLiteral("water\n").repeated(depth) + QStringLiteral("end\n").repeated(depth);
        text += QStringLiteral("depth = 1\nwater\nend\n");
        Styled styled(text);
        const auto level = [&](int line) {
            return int(styled.editor.SendScintilla(Base::SCI_GETFOLDLEVEL, line));
        };
        int shown = 0;
        // Each opening line must stay a header with no blank flag, and its number may only rise or
        // hold, so depths past Scintilla's range never fall back toward the base.
        for (int line = 0; line < depth; ++line) {
            QVERIFY2(level(line) & Base::SC_FOLDLEVELHEADERFLAG, qPrintable(QString::number(line)));
            QVERIFY(!(level(line) & Base::SC_FOLDLEVELWHITEFLAG));
            const int number = level(line) & Base::SC_FOLDLEVELNUMBERMASK;
            QVERIFY(number >= shown);
            shown = number;
        }
        // Back at the top level after the last end, and blocks fold there again.
        QCOMPARE(level(2 * depth) & Base::SC_FOLDLEVELNUMBERMASK, int(Base::SC_FOLDLEVELBASE));
        QVERIFY(level(2 * depth + 1) & Base::SC_FOLDLEVELHEADERFLAG);
        QCOMPARE(level(2 * depth + 1) & Base::SC_FOLDLEVELNUMBERMASK, int(Base::SC_FOLDLEVELBASE));
    }

    void foldsBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folds");

        // Each line's depth, "h" where it heads a block.
        QTest::newRow("two blocks")
            << QStringLiteral("title = \"t\"\nwater\n depth = 1\nend\nmaterial m\n mass = 2\nend\n")
            << QStringLiteral("0 0h 1 1 0h 1 1 0");
        // "material = m" inside a section is a key, not a block, so only the section line is a
        // header.
        QTest::newRow("a key named like a block")
            << QStringLiteral("section s\n material = m\nend") << QStringLiteral("0h 1 1");
        QTest::newRow("stray end") << QStringLiteral("end\nmass = 1") << QStringLiteral("0 0");
        // The trailing empty line reads 0 even though the block never closed.
        QTest::newRow("block without end")
            << QStringLiteral("water\n depth = 1\n") << QStringLiteral("0h 1 0");
    }
    void foldsBlocks()
    {
        QFETCH(QString, text);
        QFETCH(QString, folds);
        Styled styled(text);
        QCOMPARE(styled.folds(), folds);
    }

    // Lines styled after an edit take their depth from the line before, which was styled earlier.
    void editsRestyleFromTheChangedLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("folds");

        const QString text = QStringLiteral("water\n depth = 1\nend\nmaterial m\n mass = 2\nend");
        // Inserting "section s" in front of the first end makes that end close the section
        // instead, so "material m" heads a block at depth 1 inside water, and the final end sits
        // at 2.
        QTest::newRow("block opened")
            << 2 << QStringLiteral("section s\n") << QStringLiteral("0h 1 1h 2 1h 2 2");
        QTest::newRow("end typed") << 1 << QStringLiteral("end\n") << QStringLiteral("0h 1 0 0 0h 1 1");
        // The inserted line follows an end and takes depth 0 from it.
        QTest::newRow("after an end")
            << 3 << QStringLiteral(" mass = 3\n") << QStringLiteral("0h 1 1 0 0h 1 1");
    }
    void editsRestyleFromTheChangedLine()
    {
        QFETCH(int, line);
        QFETCH(QString, insert);
        QFETCH(QString, folds);
        Styled styled(QStringLiteral("water\n depth = 1\nend\nmaterial m\n mass = 2\nend"));
        styled.editor.insertAt(insert, line, 0);
        // Scintilla asks again from the changed line only.
        QVERIFY(styled.editor.SendScintilla(Base::SCI_GETENDSTYLED) <=
                styled.editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line));
        styled.colourise();
        QCOMPARE(styled.folds(), folds);
    }

    // Showing a large text styles what is on the screen, not the whole text.
    void stylesOnlyWhatIsShown()
    {
        QString text;
        // 20000 three-line blocks, at least 480000 characters, all ASCII, so the QString size
        // equals the byte length.
        for (int i = 0; i < 20000; ++i)
            text += QStringLiteral("material m%1\n mass = %1\nend\n").arg(i);
        // Builds its editor without Styled, whose constructor would style the whole text.
        ProblemLexer lexer;
        lexer.setLanguage(test::smallLanguage());
        QsciScintilla editor;
        editor.setLexer(&lexer);
        editor.resize(600, 400);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The text goes in after the window is exposed, and repaint paints at once, so the only
        // styling is what the view asked for to draw.
        editor.setText(text);
        editor.repaint();
        const long styled = editor.SendScintilla(Base::SCI_GETENDSTYLED);
        QVERIFY(styled > 0);
        // Under one byte in a hundred styled: only the lines near the top of a 400-pixel-high
        // view.
        QVERIFY2(styled < text.size() / 100, qPrintable(QString::number(styled)));
        editor.setLexer(nullptr);
    }

    void collectsTheNamesTheTextDefines()
    {
        // The double space still defines steel, "material = rope" defines nothing, and the comment
        // after top_chain is not part of its name.
        Styled styled(QStringLiteral("material  steel\nend\nmaterial = rope\nsection top_chain ! x\nend\n"));
        // Names are read only after collectNames; definedNames gives no order the test relies on,
        // hence the sort.
        styled.lexer.collectNames();
        QStringList names = styled.lexer.definedNames();
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("steel"), QStringLiteral("top_chain")}));
    }

    // What completion offers of the text's own names.
    void namesStartingWith_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("names");
        // "ST" finds both Stem and steel, so matching ignores letter case; the "ÉL" row finds
        // élan, so that holds beyond ASCII too.
        QTest::newRow("any letter case")
            << QStringLiteral("ST") << QStringList{QStringLiteral("Stem"), QStringLiteral("steel")};
        QTest::newRow("whole name") << QStringLiteral("top_chain")
                                    << QStringList{QStringLiteral("top_chain")};
        QTest::newRow("longer than every name") << QStringLiteral("top_chain_2") << QStringList{};
        QTest::newRow("non-ascii prefix")
            << QStringLiteral("\u00c9L") << QStringList{QStringLiteral("\u00e9lan")};
        QTest::newRow("none") << QStringLiteral("x") << QStringList{};
    }
    void namesStartingWith()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, names);
        Styled styled(QStringLiteral("material steel\nend\nmaterial Stem\nend\nsection top_chain\nend\n"
                                     "material \u00e9lan\nend\n"));
        styled.lexer.collectNames();
        QStringList found = styled.lexer.namesStartingWith(prefix);
        found.sort();
        QCOMPARE(found, names);
    }

    void highlightingOffKeepsFolds()
    {
        Styled styled(QStringLiteral("water\n depth = 1 ! m\nend"));
        styled.lexer.setHighlighting(false);
        // Clears the styles set while highlighting was on, so the next colourise restyles the
        // whole text under the new setting.
        styled.editor.SendScintilla(Base::SCI_CLEARDOCUMENTSTYLE);
        styled.colourise();
        QCOMPARE(styled.styles(1), QStringLiteral("dddddddddddddd"));
        QCOMPARE(styled.folds(), QStringLiteral("0h 1 1"));
    }
};

QTEST_MAIN(ProblemLexerTest)
#include "tst_problemlexer.moc"
