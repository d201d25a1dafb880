// Leaving out the points a plot cannot show, without changing what it shows.
#include "plot/Decimation.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <limits>

using namespace kelvane;

namespace {

constexpr double gap = std::numeric_limits<double>::quiet_NaN();

std::vector<double> sequence(qsizetype n)
{
    std::vector<double> x;
    for (qsizetype i = 0; i < n; ++i)
        x.push_back(double(i));
    return x;
}

} // namespace

class DecimationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderedKeepsEveryColumnsExtremes();
    void orderedSmallAndEdges();
    void orderedKeepsGaps();
    void orderedWithIndexKeepsTheSamePoints_data();
    void orderedWithIndexKeepsTheSamePoints();
    void path_data();
    void path();
    void pathOfManyPointsInFewPixels();
};

void DecimationTest::orderedKeepsEveryColumnsExtremes()
{
    // Noise: each pixel column drawn from the points kept spans what all its points span.
    constexpr int n = 100000;
    constexpr int buckets = 300;
    const std::vector<double> x = sequence(n);
    std::vector<double> y;
    QRandomGenerator random(7);
    for (int i = 0; i < n; ++i)
        y.push_back(std::sin(i * 0.001) * 100 + random.bounded(20.0));
    const double lower = 10000;
    const double upper = 60000;
    const std::vector<qsizetype> kept = decimateOrdered(x, y, lower, upper, buckets);
    QVERIFY(kept.size() <= size_t(buckets) * 4 + 8);
    QVERIFY(std::is_sorted(kept.begin(), kept.end()));
    QVERIFY(kept.front() < 10000 && kept.back() > 60000); // the lines go on to the edges

    auto column = [&](qsizetype i) {
        return int(std::floor((x[size_t(i)] - lower) * buckets / (upper - lower)));
    };
    std::vector<double> allLow(buckets, 1e9), allHigh(buckets, -1e9), keptLow(buckets, 1e9),
        keptHigh(buckets, -1e9);
    for (qsizetype i = 10000; i <= 60000; ++i) {
        const int c = std::min(column(i), buckets - 1);
        allLow[size_t(c)] = std::min(allLow[size_t(c)], y[size_t(i)]);
        allHigh[size_t(c)] = std::max(allHigh[size_t(c)], y[size_t(i)]);
    }
    for (qsizetype i : kept) {
        if (i < 10000 || i > 60000)
            continue;
        const int c = std::min(column(i), buckets - 1);
        keptLow[size_t(c)] = std::min(keptLow[size_t(c)], y[size_t(i)]);
        keptHigh[size_t(c)] = std::max(keptHigh[size_t(c)], y[size_t(i)]);
    }
    QCOMPARE(keptLow, allLow);
    QCOMPARE(keptHigh, allHigh);
}

void DecimationTest::orderedSmallAndEdges()
{
    const std::vector<double> x{0, 1, 2, 3, 4, 5, 6};
    const std::vector<double> y{5, 4, 3, 2, 1, 0, 1};
    // Few points: those in view and one on either side, all of them.
    QCOMPARE(decimateOrdered(x, y, 2, 4, 100), (std::vector<qsizetype>{1, 2, 3, 4, 5}));
    QCOMPARE(decimateOrdered(x, y, -10, 100, 100), (std::vector<qsizetype>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(decimateOrdered(x, y, 10, 20, 100), (std::vector<qsizetype>{6}));
    QCOMPARE(decimateOrdered({}, {}, 0, 1, 100), std::vector<qsizetype>{});
}

void DecimationTest::orderedKeepsGaps()
{
    // A value missing in the middle of many is still a gap in the line.
    const std::vector<double> x = sequence(10000);
    std::vector<double> y(10000, 1.0);
    y[5000] = gap;
    const std::vector<qsizetype> kept = decimateOrdered(x, y, 0, 9999, 10);
    QVERIFY(std::find(kept.begin(), kept.end(), 5000) != kept.end());
    QVERIFY(kept.size() < 100);
}

void DecimationTest::orderedWithIndexKeepsTheSamePoints_data()
{
    // Values with many ties (the first lowest and highest are kept), gaps alone, in runs and at the
    // edges, and views of all, part, a few points and none.
    QTest::addColumn<QList<qsizetype>>("gaps");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("buckets");
    QTest::addColumn<int>("stride");
    QTest::newRow("all, no gaps") << QList<qsizetype>{} << -5.0 << 20004.0 << 300 << 1;
    QTest::newRow("part, in a table's column") << QList<qsizetype>{} << 1234.5 << 17001.0 << 97 << 3;
    QTest::newRow("gaps alone, in a run and at both ends")
        << QList<qsizetype>{0, 17, 4096, 4097, 4098, 9000, 9031, 19999} << -1.0 << 20000.0 << 200 << 1;
    QTest::newRow("gaps at column starts, many per column")
        << QList<qsizetype>{100, 200, 201, 300, 333, 334, 335, 336, 400, 401} << 0.0 << 2000.0 << 20 << 2;
    QTest::newRow("one column") << QList<qsizetype>{5000} << 0.0 << 19999.0 << 1 << 1;
    QTest::newRow("more columns than a few per point") << QList<qsizetype>{} << 100.0 << 900.0 << 250 << 1;
    QTest::newRow("beyond the points") << QList<qsizetype>{} << 30000.0 << 40000.0 << 10 << 1;
}

void DecimationTest::orderedWithIndexKeepsTheSamePoints()
{
    QFETCH(QList<qsizetype>, gaps);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, buckets);
    QFETCH(int, stride);
    constexpr qsizetype n = 20000;
    // x with runs of equal values, in the first of stride columns of a table.
    std::vector<double> table(size_t(n * stride), -1.0);
    QRandomGenerator random(11);
    for (qsizetype i = 0; i < n; ++i)
        table[size_t(i * stride)] = double(i - i % 3);
    const Column x(table.data(), stride, n);
    std::vector<double> yValues(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        yValues[size_t(i)] = double(random.bounded(7)) + (i % 1000 == 0 ? 50 : 0);
    for (qsizetype at : gaps)
        yValues[size_t(at)] = gap;
    const Column y(yValues);
    const ExtremesIndex index(y);
    QCOMPARE(index.gaps(), std::vector<qsizetype>(gaps.begin(), gaps.end()));
    QCOMPARE(decimateOrdered(x, y, lower, upper, buckets, &index),
             decimateOrdered(x, y, lower, upper, buckets));
}

void DecimationTest::path_data()
{
    QTest::addColumn<QList<double>>("x");
    QTest::addColumn<QList<double>>("y");
    QTest::addColumn<QList<qsizetype>>("kept");

    // The view is 0..10 by 0..10 at one unit a pixel.
    QTest::newRow("points in one pixel: first and last")
        << QList<double>{0.1, 0.5, 0.2, 0.9, 3} << QList<double>{0.1, 0.4, 0.8, 0.5, 3}
        << QList<qsizetype>{0, 3, 4};
    QTest::newRow("a run beyond one edge: first and last")
        << QList<double>{5, -1, -5, -3, -2, 5} << QList<double>{5, 1, 8, 3, 9, 5}
        << QList<qsizetype>{0, 1, 4, 5};
    QTest::newRow("a line across the view from one side to the other is kept")
        << QList<double>{-5, 15, -5, 15} << QList<double>{5, 5, 6, 6} << QList<qsizetype>{0, 1, 2, 3};
    QTest::newRow("going round a corner outside is kept")
        << QList<double>{-5, -5, 5, 15} << QList<double>{5, -5, -5, -5} << QList<qsizetype>{0, 1, 2, 3};
    QTest::newRow("a gap stays a gap") << QList<double>{1, gap, 1.2, 3} << QList<double>{1, 1, 1.1, 3}
                                       << QList<qsizetype>{0, gapIndex, 2, 3};
    QTest::newRow("a loop gone round again leaves out what it drew")
        << QList<double>{1, 2, 3, 2, 1, 2, 3, 6} << QList<double>{1, 1, 1, 1, 1, 1, 1, 1}
        << QList<qsizetype>{0, 1, 2, gapIndex, 6, 7};
    QTest::newRow("x back and forth")
        << QList<double>{1, 5, 2, 8} << QList<double>{1, 1, 1, 1} << QList<qsizetype>{0, 1, 2, 3};
}

void DecimationTest::path()
{
    QFETCH(QList<double>, x);
    QFETCH(QList<double>, y);
    QFETCH(QList<qsizetype>, kept);
    const std::vector<double> xs(x.begin(), x.end());
    const std::vector<double> ys(y.begin(), y.end());
    const std::vector<qsizetype> got = decimatePath(xs, ys, PathView{0, 10, 0, 10, 1, 1});
    QCOMPARE(QList<qsizetype>(got.begin(), got.end()), kept);
}

void DecimationTest::pathOfManyPointsInFewPixels()
{
    // A circle gone round a hundred times, 1,000,000 points, in a view 200 pixels wide: what is drawn
    // follows the pixels it passes, not the points.
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i < 1000000; ++i) {
        x.push_back(std::cos(i * 0.000628));
        y.push_back(std::sin(i * 0.000628));
    }
    const std::vector<qsizetype> kept = decimatePath(x, y, PathView{-1.1, 1.1, -1.1, 1.1, 0.011, 0.011});
    // Once round, the circle is drawn: the other ninety-nine rounds add nothing.
    QVERIFY2(kept.size() < 5000, qPrintable(QString::number(kept.size())));
    QCOMPARE(kept.front(), 0);
}

QTEST_MAIN(DecimationTest)
#include "tst_decimation.moc"
