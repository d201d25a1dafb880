// Every command that writes the editor's text writes all of it: characters that a plain-text view shows
// otherwise (a no-break space is shown as a blank) reach the file as they are.
#include "app/MainWindowFixture.h"

#include "app/SolvingCommands.h"
#include "core/TextFile.h"
#include "post/TableWindow.h"
#include "search/EditorSearch.h"
#include "solve/SolutionControlDialog.h"
#include "support/FakePrograms.h"

#include <QCheckBox>
#include <QTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// A single no-break space, U+00A0; the tests put it beside ordinary blanks so that any command
// confusing the two changes the result.
const QString nbsp(QChar(0x00a0));
}

class TestExactText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replaceAllKeepsWhatItDoesNotReplace()
    {
        MainWindowFixture f;
        // Each "cat" stands between ordinary blanks, and a no-break space comes before each one,
        // so only the words may change.
        f.type(QStringLiteral("a") + nbsp + QStringLiteral("b cat c") + nbsp + QStringLiteral("d cat e"));
        // Replace All reports its count in a box titled Kelvane; the scripted dialogs expect it
        // before the command runs.
        f.dialogs.expectMessage(QStringLiteral("Kelvane"), QStringLiteral("found 2 matches"));
        // replaceAll returns the number of replacements it made: two here, one per "cat".
        QCOMPARE(replaceAll(f.editor(), f.dialogs, QStringLiteral("cat"), QStringLiteral("dog"),
                            FindOptions{true, true}),
                 2);
        const QString held = f.editor().text();
        // The whole text is compared, so the no-break spaces at positions 1 and 9 must come
        // through the replace unchanged.
        QCOMPARE(held,
                 QStringLiteral("a") + nbsp + QStringLiteral("b dog c") + nbsp + QStringLiteral("d dog e"));
    }

    // A find looks for the characters typed: a blank is not a no-break space.
    void findTellsBlankFromNoBreakSpace()
    {
        MainWindowFixture f;
        f.type(QStringLiteral("x") + nbsp + QStringLiteral("y x y"));
        // The text is x, no-break space, y, blank, x, blank, y (seven characters): "x y" with a
        // blank matches only at position 4.
        QCOMPARE(findText(f.editor(), QStringLiteral("x y"), 0, 7, FindOptions{}), 4);
        QCOMPARE(findText(f.editor(), QStringLiteral("x") + nbsp + QStringLiteral("y"), 0, 7, FindOptions{}),
                 0);
    }

    void tableIsSavedAsShown()
    {
        MainWindowFixture f;
        TableWindow window(f.dialogs, editorFactory());
        // The byte 0xA0 is the Latin-1 no-break space; the literal is split because a hex escape
        // would otherwise take the following "0" as one more digit.
        window.setTable(QByteArray("node\xa0T\r\n1\xa0"
                                   "0.5\r\n"));
        const QString name = f.path(QStringLiteral("table.txt"));
        f.dialogs.chooseFile(name);
        window.saveAs();
        // The table comes back byte for byte, 0xA0 bytes included, with one extra CRLF at its end.
        QCOMPARE(MainWindowFixture::read(name), QByteArray("node\xa0T\r\n1\xa0"
                                                           "0.5\r\n\r\n"));
        QVERIFY(f.dialogs.problems().isEmpty());
    }

    void solveInputIsTheProblemText()
    {
        MainWindowFixture f;
        FakePrograms fakes(f.dir.path());
        f.settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
        f.settings.write(Settings::files, Settings::tmpDir, f.dir.path() + QLatin1Char('/'));
        // The typed line ends are "\n"; the engine input expected below has CRLF line ends and one
        // more CRLF at the end.
        f.type(QStringLiteral("SECTION") + nbsp + QStringLiteral("a\nlength = 3\n"));
        // Without the preprocessor the engine gets the problem text itself.
        auto* cpp = f.window->solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"));
        QVERIFY(cpp);
        cpp->setChecked(false);
        // The fake engine keeps the input it was given while this variable is set; lastEngineInput
        // reads it back afterwards.
        qputenv("FAKE_ENGINE_KEEP_INPUT", "1");
        QVERIFY(f.solveToEnd());
        qunsetenv("FAKE_ENGINE_KEEP_INPUT");
        QCOMPARE(f.dialogs.messages(), QStringList());
        const QStringList arguments = fakes.lastArguments(QStringLiteral("engine"));
        const qsizetype in = arguments.indexOf(QStringLiteral("-in"));
        // The engine must be given "-in" followed by one more argument.
        QVERIFY(in >= 0 && in + 1 < arguments.size());
        // Compared as UTF-8 bytes, so the no-break space must reach the engine as the same
        // character and not as a blank.
        QCOMPARE(fakes.lastEngineInput(), QStringLiteral("SECTION\u00a0a\r\nlength = 3\r\n\r\n").toUtf8());
    }
};

QTEST_MAIN(TestExactText)
#include "tst_exacttext.moc"
