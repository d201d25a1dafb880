/*
 * Tests the search functions from TextSearch.h. findInText returns the index of the first match
 * inside [start, end) or -1, under the match-case and whole-word options; findText does the same
 * on a TextEditor and selects the match. replaceAllInText and replaceAllInBytes return a match
 * count plus one replaced span that the caller splices over the original text or its UTF-8 bytes.
 * The byte version returns an empty optional when it declines. Most cases are data rows run by one
 * shared test method.
 */
#include "search/TextSearch.h"

#include "core/TextEditor.h"
#include "support/TestEditor.h"

#include <QTest>

using namespace kelvane;

class TestTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findInText_data();
    void findInText();
    void findTextSelectsMatchOrLeavesSelection();
    void replaceAllInText_data();
    void replaceAllInText();
    void replaceAllInBytesDeclines_data();
    void replaceAllInBytesDeclines();
};

void TestTextSearch::findInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end"); // -1: the text's length
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    // The index of the first match, or -1 when there is none.
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "one cat two"
                           << "cat" << 0 << -1 << false << false << 4;
    QTest::newRow("case ignored") << "one CAT two"
                                  << "cat" << 0 << -1 << false << false << 4;
    QTest::newRow("case must agree") << "Cat cat"
                                     << "cat" << 0 << -1 << true << false << 4;
    QTest::newRow("case nowhere") << "CAT Cat"
                                  << "cat" << 0 << -1 << true << false << -1;
    QTest::newRow("inside a word") << "catch"
                                   << "cat" << 0 << -1 << false << false << 0;
    // With wholeWord set, a boundary is needed only at an end of the find text that is a word
    // character: letters, digits and '_' count, while punctuation, spaces and line ends do not.
    QTest::newRow("whole word skips catch") << "catch cat"
                                            << "cat" << 0 << -1 << false << true << 6;
    QTest::newRow("whole word skips bobcat") << "bobcat cat"
                                             << "cat" << 0 << -1 << false << true << 7;
    QTest::newRow("underscore is a word character") << "cat_1 cat"
                                                    << "cat" << 0 << -1 << false << true << 6;
    QTest::newRow("digit is a word character") << "2cat cat"
                                               << "cat" << 0 << -1 << false << true << 5;
    QTest::newRow("punctuation bounds a word") << "(cat)"
                                               << "cat" << 0 << -1 << false << true << 1;
    QTest::newRow("line ends bound a word") << "x\ncat\ny"
                                            << "cat" << 0 << -1 << false << true << 2;
    QTest::newRow("case and whole word together") << "Cat catch cat"
                                                  << "cat" << 0 << -1 << true << true << 10;
    QTest::newRow("case and whole word, none") << "Cat catch"
                                               << "cat" << 0 << -1 << true << true << -1;
    // ":buoy" starts with ':', so only its end needs a boundary; the match at 0 is followed by 's'
    // and is skipped, leaving the one at 7.
    QTest::newRow("colon key is not the plural") << ":buoys\n:buoy"
                                                 << ":buoy" << 0 << -1 << false << true << 7;
    QTest::newRow("colon key after a word character") << "a:buoy :buoy"
                                                      << ":buoy" << 0 << -1 << false << true << 1;
    QTest::newRow("punctuation touching words") << "x; y ;"
                                                << ";" << 0 << -1 << false << true << 1;
    QTest::newRow("punctuation between word characters") << "a-b"
                                                         << "-" << 0 << -1 << false << true << 1;
    // The 'c' of "cat;" needs a boundary before it, so "bobcat;" at 3 is skipped; ';' needs
    // nothing after it, so the match at 8 is found.
    QTest::newRow("word then punctuation needs a start") << "bobcat; cat;"
                                                         << "cat;" << 0 << -1 << false << true << 8;
    // Mirrors the row above: "(cats" fails on the 's' after "cat", and "(cat)" at 6 is found.
    QTest::newRow("punctuation then word needs an end") << "(cats (cat)"
                                                        << "(cat" << 0 << -1 << false << true << 6;
    QTest::newRow("punctuation inside the find text") << "xa.b a.b"
                                                      << "a.b" << 0 << -1 << false << true << 5;
    QTest::newRow("from start on") << "cat cat"
                                   << "cat" << 1 << -1 << false << false << 4;
    QTest::newRow("match at start") << "cat cat"
                                    << "cat" << 4 << -1 << false << false << 4;
    // The check before a match looks at the character before start, here 'b' at index 2, even
    // though it lies outside the range searched.
    QTest::newRow("whole word at start sees the word before") << "bobcat"
                                                              << "cat" << 3 << -1 << false << true << -1;
    QTest::newRow("ends exactly at end") << "cat cat"
                                         << "cat" << 0 << 3 << false << false << 0;
    // A match must end by end: "cat" at 3..6 in "xx cat" passes 5 and is not found.
    QTest::newRow("ends past end") << "xx cat"
                                   << "cat" << 0 << 5 << false << false << -1;
    QTest::newRow("later match past end") << "cat cat"
                                          << "cat" << 1 << 6 << false << false << -1;
    // The whole-word check after a match looks at 's' at index 3, even though it lies outside the
    // range searched.
    QTest::newRow("whole word looks past end") << "cats"
                                               << "cat" << 0 << 3 << false << true << -1;
    QTest::newRow("start past end") << "cat"
                                    << "cat" << 2 << 1 << false << false << -1;
    // An end beyond the text's length still finds the match at 0.
    QTest::newRow("end beyond the text") << "cat"
                                         << "cat" << 0 << 99 << false << false << 0;
    QTest::newRow("empty find text") << "cat"
                                     << "" << 0 << -1 << false << false << -1;
    QTest::newRow("empty text") << ""
                                << "cat" << 0 << -1 << false << false << -1;
}

void TestTextSearch::findInText()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, expected);
    // Turns the -1 row marker into the full text length.
    if (end < 0)
        end = static_cast<int>(text.size());
    // FindOptions takes matchCase first and wholeWord second.
    QCOMPARE(kelvane::findInText(text, what, start, end, FindOptions{matchCase, wholeWord}), expected);
}

void TestTextSearch::findTextSelectsMatchOrLeavesSelection()
{
    const std::unique_ptr<TextEditor> held = test::makeEditor();
    TextEditor& edit = *held;
    edit.setText(QStringLiteral("first line\nsecond Line\nthird line"));
    edit.select(1, 3);

    // Offsets run "first line\n" 0..10, "second Line\n" 11..22, "third line" 23..32; matching case
    // skips "Line" at 18, leaving "line" at 29..33, and end 34 lies past the 33 characters.
    QCOMPARE(findText(edit, QStringLiteral("line"), 11, 34, FindOptions{true, true}), 29);
    QCOMPARE(edit.selectionStart(), 29);
    QCOMPARE(edit.selectionEnd(), 33);
    QCOMPARE(edit.selectedText(), QStringLiteral("line"));

    // A failed search returns -1 and leaves the previous selection 29..33 as it was.
    QCOMPARE(findText(edit, QStringLiteral("missing"), 0, 34, FindOptions{}), -1);
    QCOMPARE(edit.selectionStart(), 29);
    QCOMPARE(edit.selectionEnd(), 33);

    edit.select(0, 17);
    // Ten characters, the '\n', then six: a selection across a line break reads back with the
    // break as '\n'.
    QCOMPARE(edit.selectedText(), QStringLiteral("first line\nsecond"));
}

void TestTextSearch::replaceAllInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");

    // The search goes on after each inserted replacement, so the new "a"s are not matched again:
    // four matches give eight characters.
    QTest::newRow("longer replacement replaces every match") << "aaaa"
                                                             << "a"
                                                             << "aa" << false << false << 4 << "aaaaaaaa";
    QTest::newRow("replacement holding the find text") << "a b a"
                                                       << "a"
                                                       << "xa" << false << false << 2 << "xa b xa";
    QTest::newRow("empty replacement deletes") << "x, y, z"
                                               << ", "
                                               << "" << false << false << 2 << "xyz";
    QTest::newRow("shorter replacement") << "cable cable"
                                         << "cable"
                                         << "c" << false << false << 2 << "c c";
    QTest::newRow("whole word and case") << "cat Cat catch cat"
                                         << "cat"
                                         << "dog" << true << true << 2 << "dog Cat catch dog";
    QTest::newRow("case ignored") << "Cat CAT"
                                  << "cat"
                                  << "dog" << false << false << 2 << "dog dog";
    QTest::newRow("no match") << "abc"
                              << "x"
                              << "y" << false << false << 0 << "abc";
    // Each search goes on in the changed text: the character before it is the last one inserted.
    QTest::newRow("whole word after an inserted word character") << "--a"
                                                                 << "-"
                                                                 << "x" << false << true << 2 << "xxa";
    // Deleting the first '-' makes 'a' the character before the second; '-' is not a word
    // character, so no boundary is needed and both are removed.
    QTest::newRow("whole word after a word character") << "a--"
                                                       << "-"
                                                       << "" << false << true << 2 << "a";
    QTest::newRow("punctuation touching words") << "x; y ;"
                                                << ";"
                                                << "," << false << true << 2 << "x, y ,";
    // "cat;x" still matches, because the ';' end of the find text needs no boundary after it.
    QTest::newRow("word ends still need a boundary") << "cat; bobcat; cat;x"
                                                     << "cat;"
                                                     << "dog;" << false << true << 2 << "dog; bobcat; dog;x";
    QTest::newRow("whole word after deletions at the start") << "-- b"
                                                             << "-"
                                                             << "" << false << true << 2 << " b";
    // 'ä' and 'é' are word characters, so "äcat" and "caté" are skipped; '€' is not, so "€cat" is
    // replaced along with the lone "cat".
    QTest::newRow("whole word beside letters beyond ASCII")
        << QStringLiteral("\u00e4cat cat\u00e9 cat \u20accat") << "cat"
        << "dog" << true << true << 2 << QStringLiteral("\u00e4cat cat\u00e9 dog \u20acdog");
    // Characters outside the first plane are judged as whole characters, and these two symbols are
    // not word characters, so the "cat" between them is replaced.
    QTest::newRow("whole word beside a character beyond the first plane")
        << QStringLiteral("\U0001F600cat\U0001D11E") << "cat"
        << "dog" << true << true << 1 << QStringLiteral("\U0001F600dog\U0001D11E");
    QTest::newRow("letters beyond ASCII, case kept")
        << QStringLiteral("Ma\u00df ma\u00df MASS") << QStringLiteral("ma\u00df") << "x" << true << false << 1
        << QStringLiteral("Ma\u00df x MASS");
    // After the first "a-" becomes 'é', the second "a-" follows 'é', a word character, so it is
    // skipped: one match gives "éa-".
    QTest::newRow("whole word after an inserted letter beyond ASCII")
        << "a-a-"
        << "a-" << QStringLiteral("\u00e9") << false << true << 1 << QStringLiteral("\u00e9a-");
    // '😀' is not a word character, so the second "a-" also matches and both become '😀'.
    QTest::newRow("whole word after an inserted character beyond the first plane")
        << "a-a-"
        << "a-" << QStringLiteral("\U0001F600") << false << true << 2
        << QStringLiteral("\U0001F600\U0001F600");
    // Four lone '-' characters are removed one after another, each search going on in the already
    // shortened text.
    QTest::newRow("whole word after adjacent deletions") << "b--x--"
                                                         << "-"
                                                         << "" << false << true << 4 << "bx";
    QTest::newRow("multi-line") << "a\nb\na"
                                << "a"
                                << "c" << true << true << 2 << "c\nb\nc";
}

void TestTextSearch::replaceAllInText()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, replacement);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, count);
    QFETCH(QString, result);

    // Returns the count, the first match's start, the end of the last match in the original text,
    // and the rewritten text of that span.
    const ReplaceAllResult r = kelvane::replaceAllInText(
        text, what, replacement, static_cast<int>(text.size()), FindOptions{matchCase, wholeWord});
    QCOMPARE(r.count, count);
    QString changed = text;
    // The span is only spliced in when there were matches; with none the text must stay as it was.
    if (r.count > 0)
        changed.replace(r.firstMatch, r.originalEnd - r.firstMatch, r.replaced);
    QCOMPARE(changed, result);

    // The pass over the editor's bytes finds and writes the same.
    const QByteArray bytes = text.toUtf8();
    // The same search over the UTF-8 encoding; firstMatch and originalEnd are byte offsets into
    // that array here.
    const std::optional<ReplaceAllBytesResult> b =
        replaceAllInBytes(bytes, what, replacement, FindOptions{matchCase, wholeWord});
    // No row of this table is one that the byte pass declines.
    QVERIFY(b);
    QCOMPARE(b->count, count);
    QByteArray changedBytes = bytes;
    if (b->count > 0)
        changedBytes.replace(b->firstMatch, b->originalEnd - b->firstMatch, b->replaced);
    QCOMPARE(QString::fromUtf8(changedBytes), result);
}

// Where the bytes cannot tell what a search of the text finds, the byte pass leaves it to that search.
void TestTextSearch::replaceAllInBytesDeclines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("declines");

    // Ignoring case, the Kelvin sign matches 'k' in Unicode case folding, which a byte comparison
    // cannot see, so the byte pass declines.
    QTest::newRow("Kelvin sign, case ignored") << QStringLiteral("\u212A") << "k" << false << true;
    // The long s folds to 's', and "AS" contains an 's', so the byte pass declines here too.
    QTest::newRow("long s, case ignored") << QStringLiteral("\u017F") << "AS" << false << true;
    QTest::newRow("Kelvin sign, case kept") << QStringLiteral("\u212A") << "k" << true << false;
    QTest::newRow("Kelvin sign, no k or s looked for") << QStringLiteral("\u212A") << "a" << false << false;
    // A find text with letters beyond ASCII, with case ignored, is also declined, even though the
    // text holds only 'x'.
    QTest::newRow("letters beyond ASCII, case ignored") << "x" << QStringLiteral("\u00e4") << false << true;
    // A lone surrogate has no UTF-8 form, so the byte pass declines even with case kept.
    QTest::newRow("lone surrogate") << "x" << QString(QChar(0xd800)) << true << true;
}

void TestTextSearch::replaceAllInBytesDeclines()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, declines);
    // Declining means an empty optional; wholeWord stays off in every row.
    QCOMPARE(!replaceAllInBytes(text.toUtf8(), what, QStringLiteral("x"), FindOptions{matchCase, false}),
             declines);
}

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
