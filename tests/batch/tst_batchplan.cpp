// The files a batch will write: no job's result or log may be a problem file of the batch or another job's
// result or log, however the names are reached.
#include "batch/BatchPlan.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using kelvane::test::writeBytes;

namespace {
// Turns the UTF-8 literals of a table row into a QStringList, so each row can be written as one
// brace list.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result << QString::fromUtf8(name);
    return result;
}
} // namespace

class TestBatchPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clashes_data()
    {
        // Names below start with '@', the test's folder; folders p, q and r exist, and lp is a link to p.
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<QString>("resultFolder");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("each job its own files")
            << names({"@p/a.cab", "@p/b.cab", "@q/a.cab"}) << QString() << QStringList();
        QTest::newRow("a problem named like its log")
            << names({"@p/notes.log"}) << QString() << names({"@p/notes.log would be its own log"});
        QTest::newRow("a problem that is its own result")
            << names({"@p/x.crs"}) << QString() << names({"@p/x.crs would be its own result"});
        // Result and log names take the problem's base name with .crs and .log, so a.cab and a.txt
        // both claim a.crs and a.log, one message each.
        QTest::newRow("two problems with one base name")
            << names({"@p/a.cab", "@p/a.txt"}) << QString()
            << names({"@p/a.cab and @p/a.txt would both write @p/a.crs",
                      "@p/a.cab and @p/a.txt would both write @p/a.log"});
        // Three faults are reported in this order: b.cab's log is the problem b.log, both jobs
        // would write b.crs, and b.log would be its own log.
        QTest::newRow("one job's log is another problem")
            << names({"@p/b.cab", "@p/b.log"}) << QString()
            << names({"the log of @p/b.cab would write over the problem file @p/b.log",
                      "@p/b.cab and @p/b.log would both write @p/b.crs", "@p/b.log would be its own log"});
        QTest::newRow("one folder for problems of two folders")
            << names({"@p/a.cab", "@q/a.cab"}) << QStringLiteral("@r")
            << names({"@p/a.cab and @q/a.cab would both write @r/a.crs",
                      "@p/a.cab and @q/a.cab would both write @r/a.log"});
        QTest::newRow("the result folder holds a problem")
            << names({"@p/c.cab", "@r/c.log"}) << QStringLiteral("@r")
            << names({"the log of @p/c.cab would write over the problem file @r/c.log",
                      "@p/c.cab and @r/c.log would both write @r/c.crs", "@r/c.log would be its own log"});
        // lp is a link to p, so the two spellings name one folder; the clash is still found and
        // reported in the spelling of the second problem.
        QTest::newRow("one folder under two names")
            << names({"@p/a.cab", "@lp/a.txt"}) << QString()
            << names({"@p/a.cab and @lp/a.txt would both write @lp/a.crs",
                      "@p/a.cab and @lp/a.txt would both write @lp/a.log"});
    }
    void clashes()
    {
        QFETCH(QStringList, problems);
        QFETCH(QString, resultFolder);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QDir root(dir.path());
        for (const char* folder : {"p", "q", "r"})
            QVERIFY(root.mkdir(QLatin1String(folder)));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("p")), root.filePath(QStringLiteral("lp"))));
        const QString at = dir.path() + QLatin1Char('/');
        for (QString& problem : problems) {
            // Each @ becomes the temporary folder and a slash, and each problem is written so that
            // it exists on disk when the names are compared.
            problem.replace(QLatin1Char('@'), at);
            QVERIFY(writeBytes(problem, "SECTION line\r\n"));
        }
        resultFolder.replace(QLatin1Char('@'), at);
        for (QString& line : expected)
            line = QDir::toNativeSeparators(line.replace(QLatin1Char('@'), at));

        // An empty result folder in a row puts each job's result and log beside its problem.
        QCOMPARE(jobFileClashes(makeJobs(problems, resultFolder)), expected);
    }
};

QTEST_MAIN(TestBatchPlan)
#include "tst_batchplan.moc"
