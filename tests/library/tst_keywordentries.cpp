/*
 * Checks how keyword help text is split into entries. parseKeywordEntries takes a whole text and
 * returns one KeywordEntry per marker line, with its keyword, whether it opens a block, and its
 * first lines. readKeywordEntries reads a file and returns the same list, or an empty one for a
 * missing file or a folder. The data rows fix what counts as a marker and where an entry's first
 * lines end.
 */
#include "library/KeywordEntries.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;

class KeywordEntriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QStringList>("firstLines"); // of the first entry, joined by "|"
        QTest::addColumn<QList<bool>>("blocks");

        // A marker is a colon at the start of a line. The CR of each CR LF and the leading blanks
        // are dropped from every first line, and a blank line ends them. A first line shaped like
        // 'water ... end' marks a block, while 'depth = x' does not.
        QTest::newRow("marker lines, CR LF")
            << QStringLiteral("Manual\r\n\r\n:water\r\n    water ... end\r\n    The sea.\r\n\r\n:depth\r\n   "
                              " depth = x\r\n")
            << QStringList{QStringLiteral("water"), QStringLiteral("depth")}
            << QStringList{QStringLiteral("water ... end"), QStringLiteral("The sea.")}
            << QList<bool>{true, false};
        // Words after the marker's keyword become the entry's first line, and the blank line keeps
        // 'not part' out of the entry.
        QTest::newRow("text after the marker")
            << QStringLiteral(":buoy a single buoy\nmore\n\nnot part") << QStringList{QStringLiteral("buoy")}
            << QStringList{QStringLiteral("a single buoy"), QStringLiteral("more")} << QList<bool>{false};
        // Five lines follow the marker but only four are kept; the double blanks inside the block
        // line stay as they are.
        QTest::newRow("at most four lines, named block")
            << QStringLiteral(":anchor\n  anchor  name  ...  end\n2\n3\n4\n5\n")
            << QStringList{QStringLiteral("anchor")}
            << QStringList{QStringLiteral("anchor  name  ...  end"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4")}
            << QList<bool>{true};
        // A colon inside a line, a colon followed by a blank, and a doubled colon all make no
        // entry.
        QTest::newRow("colons elsewhere are no markers") << QStringLiteral("Keys: mass\nratio a:b\n: x\n::\n")
                                                         << QStringList{} << QStringList{} << QList<bool>{};
        QTest::newRow("empty") << QString() << QStringList{} << QStringList{} << QList<bool>{};
    }
    void readsEntries()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QFETCH(QStringList, firstLines);
        QFETCH(QList<bool>, blocks);
        const QList<KeywordEntry> entries = parseKeywordEntries(text);
        QStringList names;
        QList<bool> opens;
        for (const KeywordEntry& entry : entries) {
            names.append(entry.keyword);
            opens.append(entry.opensBlock);
        }
        QCOMPARE(names, keywords);
        QCOMPARE(opens, blocks);
        // The rows without entries have no first entry to compare, so this check is skipped for
        // them.
        if (!entries.isEmpty())
            QCOMPARE(entries.front().firstLines, firstLines);
    }

    // The sample help file names every block of the sample problems.
    void sampleHelpFile()
    {
        // The samples folder comes from KELVANE_SAMPLES_DIR; the expected list follows the file's
        // order and holds only the entries that open a block.
        const QList<KeywordEntry> entries =
            readKeywordEntries(qEnvironmentVariable("KELVANE_SAMPLES_DIR") + QStringLiteral("/keyword.clp"));
        QStringList blocks;
        for (const KeywordEntry& entry : entries) {
            if (entry.opensBlock)
                blocks.append(entry.keyword);
        }
        QCOMPARE(blocks,
                 (QStringList{QStringLiteral("water"), QStringLiteral("material"),
                              QStringLiteral("connector"), QStringLiteral("buoy"), QStringLiteral("anchor"),
                              QStringLiteral("section"), QStringLiteral("node"), QStringLiteral("segment"),
                              QStringLiteral("branch"), QStringLiteral("terminal")}));
    }

    void missingFileGivesNoEntries()
    {
        QTemporaryDir dir;
        // A missing file and a path naming a folder both give an empty list rather than a failure.
        QVERIFY(readKeywordEntries(dir.filePath(QStringLiteral("keyword.clp"))).isEmpty());
        QVERIFY(readKeywordEntries(dir.path()).isEmpty());
    }
};

QTEST_MAIN(KeywordEntriesTest)
#include "tst_keywordentries.moc"
