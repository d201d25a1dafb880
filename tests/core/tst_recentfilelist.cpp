/*
 * Checks the recent-file list against a settings file in a temporary directory. Each row of cases
 * writes its stored names under the keys File1 to File4 of Settings::recent, loads a
 * RecentFileList from them, adds the opened names in order and compares the resulting entries. The
 * rows fix how loading treats gaps, an empty first key and repeated names, and how add places new
 * and known names within a limit of four entries. saveLeavesHigherKeys checks that saving a
 * shorter list leaves the higher keys in the store, so the next load finds them again.
 */
#include "core/RecentFileList.h"
#include "core/Settings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;

class TestRecentFileList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // stored: File1..File4 as in the store ("" = absent); opened: names opened during the run.
    void cases_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("expected");

        // Nothing is written, so File1 is absent and the list stays empty.
        QTest::newRow("empty store") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("stored order kept")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}
            << QStringList{}
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d")};
        // File3 is never written because its value is empty, so loading stops after "a" and "b"
        // and never reaches File4.
        QTest::newRow("gap ends the run")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(""), QStringLiteral("d")}
            << QStringList{} << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("empty first loads nothing")
            << QStringList{QStringLiteral(""), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}
            << QStringList{} << QStringList{};
        // Only one "a" is kept, and it sits after "b", at the place of its later copy.
        QTest::newRow("stored duplicate collapses")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d")}
            << QStringList{} << QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d")};
        // A new name goes to the front: [a, b] plus c gives [c, a, b].
        QTest::newRow("open adds at the head")
            << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QStringList{QStringLiteral("c")}
            << QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
        // Adding a name that is already listed leaves the list unchanged; the name does not move
        // to the front.
        QTest::newRow("known name keeps the order")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << QStringList{QStringLiteral("c")}
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The list holds four names: [a, b, c, d] plus e gives [e, a, b, c], and d is dropped.
        QTest::newRow("fifth name drops the fourth")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}
            << QStringList{QStringLiteral("e")}
            << QStringList{QStringLiteral("e"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("c")};
        // Names are compared case-sensitively, so "A.cab" is added as a new entry next to "a.cab".
        QTest::newRow("letter case counts")
            << QStringList{QStringLiteral("a.cab")} << QStringList{QStringLiteral("A.cab")}
            << QStringList{QStringLiteral("A.cab"), QStringLiteral("a.cab")};
    }

    void cases()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, expected);

        // A fresh directory per row keeps one row's keys out of the next.
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        for (int i = 0; i < stored.size(); ++i) {
            // Empty strings are skipped, so they stand for keys that are absent from the store.
            if (!stored.at(i).isEmpty())
                settings.write(Settings::recent, QStringLiteral("File%1").arg(i + 1), stored.at(i));
        }
        RecentFileList list;
        list.load(settings);
        for (const QString& name : opened)
            list.add(name);
        QCOMPARE(list.entries(), expected);
    }

    // Keys above the count are neither written nor removed, so they come back at the next start.
    void saveLeavesHigherKeys()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        settings.write(Settings::recent, QStringLiteral("File2"), QStringLiteral("old2"));
        settings.write(Settings::recent, QStringLiteral("File3"), QStringLiteral("old3"));
        RecentFileList list;
        list.load(settings);
        // File1 is absent, so loading finds nothing although File2 and File3 exist.
        QCOMPARE(list.count(), 0);
        list.add(QStringLiteral("new"));
        // The list has one entry, so only File1 is written.
        list.save(settings);

        RecentFileList next;
        next.load(settings);
        // The reload reads the new File1 and then the untouched File2 and File3.
        QCOMPARE(next.entries(),
                 (QStringList{QStringLiteral("new"), QStringLiteral("old2"), QStringLiteral("old3")}));
    }
};

QTEST_GUILESS_MAIN(TestRecentFileList)
#include "tst_recentfilelist.moc"
