/*
 * Statistics, timing helpers and table formatting shared by the benchmark cases. Cases time
 * closures with timeOnce and collect pairs, or triples with a floor, through runPaired or
 * runWithFloor, which drop the first iteration as warm-up. The collected timings fill a
 * CaseResult. plainTable and markdownTable then turn a list of results into rows through statsOf
 * and the CaseResult verdict methods, followed by each case's failures and notes.
 */
#include "Harness.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>

namespace kelvane::bench {

// Takes the list by value so it can sort its own copy; an empty list gives all zeros.
Stats statsOf(QList<double> seconds)
{
    if (seconds.isEmpty())
        return {};
    std::sort(seconds.begin(), seconds.end());
    const qsizetype n = seconds.size();
    // An odd count takes the middle value and an even count averages the two middle ones:
    // {3,1,4,2} sorts to {1,2,3,4}, giving a median of 2.5.
    const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    return {median, seconds.first(), seconds.last()};
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Whole seconds plus microseconds: 2 s and 500000 us give 2.5.
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double CaseResult::ratio() const
{
    const double base = statsOf(baseline).median;
    // Gives 0 when the baseline median is not positive, an empty baseline included.
    return base > 0 ? statsOf(measured).median / base : 0;
}

double CaseResult::floorRatio() const
{
    const double base = statsOf(floor).median;
    return base > 0 ? statsOf(measured).median / base : 0;
}

// Any failure or an empty measurement misses. A given floor must also be met. After that, a ratio
// goal needs a baseline and a ratio of at most limit, and an absolute goal needs a median strictly
// below limit.
bool CaseResult::withinTarget() const
{
    if (!failures.isEmpty() || measured.isEmpty())
        return false;
    if (!floor.isEmpty() && floorRatio() > floorLimit)
        return false;
    if (goal == Goal::Ratio)
        return !baseline.isEmpty() && ratio() <= limit;
    return statsOf(measured).median < limit;
}

namespace {

// The unit picks scale and decimals, and any other unit, the default ms included, shows
// milliseconds; MB values are taken as already in megabytes, and 5e-6 with us reads 5.00 us.
QString formatTime(double seconds, const QString& unit)
{
    if (unit == QLatin1String("us"))
        return QString::number(seconds * 1e6, 'f', 2) + QStringLiteral(" us");
    if (unit == QLatin1String("MB"))
        return QString::number(seconds, 'f', 1) + QStringLiteral(" MB");
    if (unit == QLatin1String("s"))
        return QString::number(seconds, 'f', 3) + QStringLiteral(" s");
    return QString::number(seconds * 1e3, 'f', 1) + QStringLiteral(" ms");
}

QStringList row(const CaseResult& r)
{
    const Stats m = statsOf(r.measured);
    const bool hasBaseline = !r.baseline.isEmpty();
    return {r.name,
            QString::number(r.measured.size()),
            formatTime(m.median, r.unit),
            formatTime(m.min, r.unit),
            formatTime(m.max, r.unit),
            hasBaseline ? formatTime(statsOf(r.baseline).median, r.unit) : QStringLiteral("-"),
            (hasBaseline ? QString::number(r.ratio(), 'f', 2) + QStringLiteral(" x") : QStringLiteral("-")) +
                (r.floor.isEmpty() ? QString()
                                   : QStringLiteral(", %1 x floor (%2)")
                                         .arg(r.floorRatio(), 0, 'f', 2)
                                         .arg(formatTime(statsOf(r.floor).median, r.unit))),
            r.targetText(),
            r.withinTarget() ? QStringLiteral("ok") : QStringLiteral("MISSED")};
}

const QStringList header{QStringLiteral("case"),  QStringLiteral("runs"),   QStringLiteral("median"),
                         QStringLiteral("min"),   QStringLiteral("max"),    QStringLiteral("baseline"),
                         QStringLiteral("ratio"), QStringLiteral("target"), QStringLiteral("verdict")};

QString remarks(const QList<CaseResult>& results)
{
    QString text;
    // Per case in result order, failures first and then notes.
    for (const CaseResult& r : results) {
        for (const QString& f : r.failures)
            text += QStringLiteral("  %1: FAULT: %2\n").arg(r.name, f);
        for (const QString& n : r.notes)
            text += QStringLiteral("  %1: %2\n").arg(r.name, n);
    }
    return text;
}

} // namespace

QString CaseResult::targetText() const
{
    // For example, a ratio goal with limit 3 reads <= 3.00 x, and an absolute goal of 0.1 in
    // seconds reads < 0.100 s.
    const QString floorText =
        floor.isEmpty() ? QString() : QStringLiteral(", <= %1 x floor").arg(floorLimit, 0, 'f', 2);
    if (goal == Goal::Ratio)
        return QStringLiteral("<= %1 x").arg(limit, 0, 'f', 2) + floorText;
    return QStringLiteral("< ") + formatTime(limit, unit) + floorText;
}

double timeOnce(const std::function<void()>& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e9;
}

void runPaired(CaseResult& result, int runs, const std::function<double()>& baseline,
               const std::function<double()>& measured)
{
    // Makes runs + 1 iterations, baseline before measured in each, and discards the first.
    for (int i = 0; i <= runs; ++i) {
        const double b = baseline();
        const double m = measured();
        if (i == 0)
            continue; // warm-up: fonts, caches, first allocations
        result.baseline << b;
        result.measured << m;
    }
}

void runWithFloor(CaseResult& result, int runs, const std::function<double()>& floor,
                  const std::function<double()>& baseline, const std::function<double()>& measured)
{
    // Floor, baseline, then measured in each iteration, with the first iteration discarded as in
    // runPaired.
    for (int i = 0; i <= runs; ++i) {
        const double f = floor();
        const double b = baseline();
        const double m = measured();
        if (i == 0)
            continue;
        result.floor << f;
        result.baseline << b;
        result.measured << m;
    }
}

QString plainTable(const QList<CaseResult>& results)
{
    QList<QStringList> rows{header};
    for (const CaseResult& r : results)
        rows << row(r);
    // Each column is as wide as its widest cell, header included; cells are padded and separated
    // by two spaces.
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& cells : rows) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    QString text;
    for (const QStringList& cells : rows) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            text += (i ? QStringLiteral("  ") : QString()) + cells[i].leftJustified(widths[i]);
        text += QLatin1Char('\n');
    }
    return text + remarks(results);
}

QString markdownTable(const QList<CaseResult>& results)
{
    // The header row, then a separator line with one ---| per column.
    QString text = QStringLiteral("| ") + header.join(QStringLiteral(" | ")) + QStringLiteral(" |\n|");
    for (qsizetype i = 0; i < header.size(); ++i)
        text += QStringLiteral("---|");
    text += QLatin1Char('\n');
    for (const CaseResult& r : results)
        text += QStringLiteral("| ") + row(r).join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    const QString notes = remarks(results);
    // The remarks get a fenced block only when there are any.
    if (!notes.isEmpty())
        text += QStringLiteral("\n```\n") + notes + QStringLiteral("```\n");
    return text;
}

} // namespace kelvane::bench
