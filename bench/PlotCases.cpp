/*
 * Times PlotPane on large tables against the bare QCustomPlot library plus a plain parse, and
 * measures the memory a big plot leaves behind. plotCases shows a 500,000-row table to time
 * parsing and the first plot. It then times wheel zoom steps on that table drawn as graphs, and on
 * an orbit table drawn as curves. The pane answers through its plotted signal, so show sets the
 * table and waits for that signal and a paint; zoom steps wait for afterReplot and a paint.
 * reportPlotMemory prints resident memory before and after a big plot is replaced, and
 * plotMemoryCases reads those figures from a child process.
 */
#include "BenchDialogs.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "plot/PlotPane.h"
#include "plot/QCustomPlot.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringTokenizer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <charconv>
#include <cmath>
#include <vector>

namespace kelvane::bench {

namespace {

constexpr int tableRows = 500000;
// Thirty timed steps per run, alternating in and out.
constexpr int zoomsPerRun = 30;

// 500,000 rows of a node number and four smooth columns, about 20 MB.
QString plotTable()
{
    QString text;
    // About 44 characters a row plus room for the header, so the string need not grow while it is
    // filled.
    text.reserve(qsizetype(tableRows) * 44 + 64);
    text += QStringLiteral("node s T Sn Mb\n");
    for (int i = 1; i <= tableRows; ++i) {
        // s runs from 0.002 to 1000, so row 1 reads "1 0.0020 ..." and the first column rises
        // steadily.
        const double s = i * 0.002;
        text += QString::number(i) + QLatin1Char(' ') + QString::number(s, 'f', 4) + QLatin1Char(' ') +
                QString::number(1200 + 80 * std::sin(s / 40), 'f', 3) + QLatin1Char(' ') +
                QString::number(35 * std::cos(s / 25), 'f', 3) + QLatin1Char(' ') +
                QString::number(0.5 * std::sin(s / 7), 'f', 5) + QLatin1Char('\n');
    }
    return text;
}

// The same size where x goes back and forth: a node's horizontal and vertical place as it goes round
// its orbit, again and again, with three forces; drawn as curves.
QString orbitTable()
{
    QString text;
    text.reserve(qsizetype(tableRows) * 48 + 64);
    text += QStringLiteral("x z T Sn Mb\n");
    for (int i = 1; i <= tableRows; ++i) {
        // a reaches 200 radians, about 32 turns of 20 cos(a), so x sweeps back and forth that many
        // times.
        const double a = i * 0.0004;
        text += QString::number(20 * std::cos(a) + 0.01 * std::sin(a * 7), 'f', 4) + QLatin1Char(' ') +
                QString::number(-50 + 8 * std::sin(a), 'f', 4) + QLatin1Char(' ') +
                QString::number(1200 + 80 * std::sin(a * 3), 'f', 3) + QLatin1Char(' ') +
                QString::number(35 * std::cos(a * 2), 'f', 3) + QLatin1Char(' ') +
                QString::number(0.5 * std::sin(a * 5), 'f', 5) + QLatin1Char('\n');
    }
    return text;
}

// The floor: the text split into lines and fields, each field read as a number by the fastest reader
// in the standard library.
std::vector<double> plainParse(const QString& text)
{
    std::vector<double> values;
    values.reserve(size_t(tableRows) * 5);
    char buffer[64];
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        for (QStringView field : QStringTokenizer(line, u' ', Qt::SkipEmptyParts)) {
            // Fields of 64 characters or more do not fit the buffer and are skipped.
            if (field.size() >= qsizetype(sizeof buffer))
                continue;
            for (qsizetype i = 0; i < field.size(); ++i)
                buffer[i] = char(field[i].unicode());
            double value = 0;
            // A field from_chars cannot read as a number, such as a header word, adds nothing.
            if (std::from_chars(buffer, buffer + field.size(), value).ec == std::errc())
                values.push_back(value);
        }
    }
    return values;
}

// Sleeps between events as the program's own event loop does: a wait that spins takes a processor from
// the threads it waits for, which on a busy machine is much of the time measured.
void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    QTimer look; // wakes the wait to look at done() even when nothing else happens
    // Wakes the wait every 5 ms.
    look.start(5);
    // Stops after 60 s even if done() never becomes true.
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace

QList<CaseResult> plotCases(const BenchContext& context)
{
    const QString text = plotTable();
    BenchDialogs dialogs;

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new PlotPane(dialogs, &window);
    layout->addWidget(pane);
    window.resize(900, 600);
    showAndExpose(window);
    bool plotted = false;
    QObject::connect(pane, &PlotPane::plotted, [&] { plotted = true; });
    auto show = [&](const QString& table) {
        plotted = false;
        pane->setTableText(table, {});
        waitUntil([&] { return plotted; });
        // Nothing to plot hides the plot, which then is not painted.
        waitForPaint(pane->hasNumbers() ? static_cast<QWidget&>(pane->plot()) : *pane);
    };

    // The bare library: the same points as four graphs, in a plot of the same size.
    QCustomPlot bare;
    // The same size as the pane's plot, so both paint the same area.
    bare.resize(pane->plot().size());
    showAndExpose(bare);
    const std::vector<double> parsed = plainParse(text);
    QVector<double> keys;
    // Four value columns, one per graph, all keyed by the first column.
    QList<QVector<double>> columns(4);
    // Values come five to a row, and i + 4 < size keeps only whole rows.
    for (size_t i = 5; i + 4 < parsed.size(); i += 5) { // after the header's place
        keys.append(parsed[i]);
        for (int c = 0; c < 4; ++c)
            columns[c].append(parsed[i + 1 + size_t(c)]);
    }

    CaseResult first;
    first.name = QStringLiteral("Parse and first plot of a 20 MB table");
    first.limit = 1.5;
    QList<double> floors;
    QList<double> bares;
    runPaired(
        first, context.runs,
        [&] {
            bare.clearGraphs();
            settle();
            // The floor and library times are kept apart for the note and added together for the
            // baseline.
            const double floor = timeOnce([&] { (void)plainParse(text); });
            const double library = timeOnce([&] {
                for (int c = 0; c < 4; ++c)
                    bare.addGraph()->setData(keys, columns[c], true);
                bare.rescaleAxes();
                bare.replot();
                waitForPaint(bare);
            });
            floors << floor;
            bares << library;
            return floor + library;
        },
        [&] {
            // An empty table first, so each timed show plots from nothing.
            show(QString());
            return timeOnce([&] { show(text); });
        });
    first.notes
        << QStringLiteral(
               "%1 MB, %2 rows; baseline: split-and-parse %3 ms + QCustomPlot setData and replot %4 ms")
               .arg(double(text.size()) / (1 << 20), 0, 'f', 1)
               .arg(tableRows)
               .arg(statsOf(floors).median * 1e3, 0, 'f', 1)
               .arg(statsOf(bares).median * 1e3, 0, 'f', 1);
    // Four curves of 500,000 points each are expected: {500000, 500000, 500000, 500000}.
    if (pane->pointCounts() != QList<qsizetype>(4, tableRows))
        first.failures << QStringLiteral("the plot does not hold four curves of %1 points").arg(tableRows);

    // A wheel step, from the event to the plot painted again: in and out at places across the plot.
    QCustomPlot& plot = pane->plot();
    bool replotted = false;
    // afterReplot and a paint of the plot together mark a step as done.
    QObject::connect(&plot, &QCustomPlot::afterReplot, [&] { replotted = true; });
    PaintWatch painted;
    plot.installEventFilter(&painted);
    QList<double> sends;
    auto wheelSteps = [&] {
        QList<double> times;
        pane->resetZoom();
        waitForPaint(plot);
        const QRect area = plot.axisRect()->rect();
        for (int i = 0; i < zoomsPerRun; ++i) {
            // The cursor walks from 1/8 to 7/8 of the axis rect, two steps at each place: i 0 and
            // 1 at 1/8, i 12 and 13 at 7/8, then i 14 back at 1/8.
            const QPointF at(area.left() + area.width() * double((i / 2) % 7 + 1) / 8, area.center().y());
            // Even steps zoom in, odd ones out.
            const QPoint delta(0, i % 2 == 0 ? 120 : -120);
            // This step in and the step back out below cancel, leaving the view as it was; only
            // this step's time is kept, in sends.
            const double sendOnly = timeOnce([&] {
                QWheelEvent wheel(at, plot.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(&plot, &wheel);
            });
            sends << sendOnly;
            QWheelEvent back(at, plot.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&plot, &back);
            settle();
            times << timeOnce([&] {
                replotted = false;
                painted.painted = false;
                QWheelEvent wheel(at, plot.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(&plot, &wheel);
                // Both flags were cleared inside the timed part, so only this step's replot and
                // paint end the wait.
                waitUntil([&] { return replotted && painted.painted; });
            });
        }
        return statsOf(times).median;
    };
    CaseResult graphZoom;
    graphZoom.name = QStringLiteral("Wheel zoom of 2,000,000 points as graphs, until painted");
    graphZoom.goal = CaseResult::Goal::Absolute;
    graphZoom.limit = 0.016;
    runPaired(
        graphZoom, context.runs, [] { return 0.0; }, wheelSteps);
    graphZoom.baseline.clear();
    graphZoom.notes << QStringLiteral(
                           "the wheel event alone (zoom, replot and paint inside it): median %1 ms")
                           .arg(statsOf(sends).median * 1e3, 0, 'f', 1);
    // Cleared so that the curve case's note counts only its own wheel events.
    sends.clear();

    // Replaces the data with the orbit table, which the check below expects as QCPCurve
    // plottables.
    show(orbitTable());
    CaseResult curveZoom;
    curveZoom.name = QStringLiteral("Wheel zoom of 2,000,000 points as curves (x goes back), until painted");
    curveZoom.goal = CaseResult::Goal::Absolute;
    curveZoom.limit = 0.016;
    runPaired(
        curveZoom, context.runs, [] { return 0.0; }, wheelSteps);
    curveZoom.baseline.clear();
    curveZoom.notes << QStringLiteral(
                           "the wheel event alone (zoom, replot and paint inside it): median %1 ms")
                           .arg(statsOf(sends).median * 1e3, 0, 'f', 1);
    if (pane->pointCounts() != QList<qsizetype>(4, tableRows) || !qobject_cast<QCPCurve*>(plot.plottable(0)))
        curveZoom.failures
            << QStringLiteral("the plot does not hold four curves of %1 points").arg(tableRows);
    return {first, graphZoom, curveZoom};
}

namespace {

// The resident memory of this process in KB, -1 when unknown.
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

} // namespace

int reportPlotMemory()
{
    // A plot of a small table, then a big one, then a small one again, as tabulations replace each other.
    BenchDialogs dialogs;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new PlotPane(dialogs, &window);
    layout->addWidget(pane);
    window.resize(900, 600);
    showAndExpose(window);
    bool plotted = false;
    QObject::connect(pane, &PlotPane::plotted, [&] { plotted = true; });
    auto show = [&](const QString& table) {
        plotted = false;
        pane->setTableText(table, {});
        waitUntil([&] { return plotted; });
        waitForPaint(pane->plot());
    };
    // Ten rows, so before and after both measure a plot of almost nothing.
    const QString small = QStringLiteral("node T\n1 2\n2 3\n3 4\n4 5\n5 6\n6 7\n7 8\n8 9\n9 10\n10 11\n");
    show(small);
    // before is taken with the small table shown; after is taken once the big one has come and
    // gone.
    const qint64 before = residentKilobytes();
    show(plotTable());
    show(small);
    settle();
    const qint64 after = residentKilobytes();
    if (before < 0 || after < 0)
        return 1;
    // Before and after on one line, separated by a space, in KB.
    printf("%lld %lld\n", static_cast<long long>(before), static_cast<long long>(after));
    return 0;
}

QList<CaseResult> plotMemoryCases(const BenchContext& context)
{
    // In a child process, so that the memory of other cases does not count.
    CaseResult result;
    result.name =
        QStringLiteral("Memory after a 500,000-row plot is replaced by a 10-row one (child process)");
    result.limit = 1.2;
    result.unit = QStringLiteral("MB");
    // Set by each child run, for the second lambda to return.
    double after = -1;
    auto child = [&] {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--plot-memory")});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return -1.0;
        // Exactly two figures are expected; trimmed drops the newline after the second.
        const QStringList figures =
            QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '));
        if (figures.size() != 2)
            return -1.0;
        after = figures[1].trimmed().toDouble() / 1024;
        // Returns before in MB, e.g. 81,920 KB gives 80.
        return figures[0].toDouble() / 1024;
    };
    // The second lambda returns the after that the first has just set, so it relies on each pair
    // calling the first before the second.
    runPaired(result, context.runs, child, [&] { return after; });
    if (result.measured.contains(-1) || result.baseline.contains(-1))
        result.failures << QStringLiteral("a child process failed");
    return {result};
}

} // namespace kelvane::bench
