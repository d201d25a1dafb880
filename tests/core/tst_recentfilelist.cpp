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

        QTest::newRow("empty store") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("stored order kept")
            << QStringList{"a", "b", "c", "d"} << QStringList{} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("gap ends the run")
            << QStringList{"a", "b", "", "d"} << QStringList{} << QStringList{"a", "b"};
        QTest::newRow("empty first loads nothing")
            << QStringList{"", "b", "c", "d"} << QStringList{} << QStringList{};
        QTest::newRow("stored duplicate collapses")
            << QStringList{"a", "b", "a", "d"} << QStringList{} << QStringList{"b", "a", "d"};
        QTest::newRow("open adds at the head")
            << QStringList{"a", "b"} << QStringList{"c"} << QStringList{"c", "a", "b"};
        QTest::newRow("known name keeps the order")
            << QStringList{"a", "b", "c"} << QStringList{"c"} << QStringList{"a", "b", "c"};
        QTest::newRow("fifth name drops the fourth")
            << QStringList{"a", "b", "c", "d"} << QStringList{"e"} << QStringList{"e", "a", "b", "c"};
        QTest::newRow("letter case counts")
            << QStringList{"a.cab"} << QStringList{"A.cab"} << QStringList{"A.cab", "a.cab"};
    }

    void cases()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        for (int i = 0; i < stored.size(); ++i) {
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
        QCOMPARE(list.count(), 0);
        list.add(QStringLiteral("new"));
        list.save(settings);

        RecentFileList next;
        next.load(settings);
        QCOMPARE(next.entries(), (QStringList{"new", "old2", "old3"}));
    }
};

QTEST_GUILESS_MAIN(TestRecentFileList)
#include "tst_recentfilelist.moc"
