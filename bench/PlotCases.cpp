#include "BenchDialogs.h"
#include "BenchWidgets.h"
#include "Cases.h"

#include "plot/PlotPane.h"
#include "plot/QCustomPlot.h"

#include <QElapsedTimer>
#include <QStringTokenizer>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <vector>

namespace kelvane::bench {

namespace {

constexpr int tableRows = 500000;
constexpr int zoomsPerRun = 30;

// 500,000 rows of a node number and four smooth columns, about 20 MB.
QString plotTable()
{
    QString text;
    text.reserve(qsizetype(tableRows) * 44 + 64);
    text += QStringLiteral("node s T Sn Mb\n");
    for (int i = 1; i <= tableRows; ++i) {
        const double s = i * 0.002;
        text += QString::number(i) + QLatin1Char(' ') + QString::number(s, 'f', 4) + QLatin1Char(' ') +
                QString::number(1200 + 80 * std::sin(s / 40), 'f', 3) + QLatin1Char(' ') +
                QString::number(35 * std::cos(s / 25), 'f', 3) + QLatin1Char(' ') +
                QString::number(0.5 * std::sin(s / 7), 'f', 5) + QLatin1Char('\n');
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
            if (field.size() >= qsizetype(sizeof buffer))
                continue;
            for (qsizetype i = 0; i < field.size(); ++i)
                buffer[i] = char(field[i].unicode());
            double value = 0;
            if (std::from_chars(buffer, buffer + field.size(), value).ec == std::errc())
                values.push_back(value);
        }
    }
    return values;
}

void waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
        waitForPaint(pane->plot());
    };

    // The bare library: the same points as four graphs, in a plot of the same size.
    QCustomPlot bare;
    bare.resize(pane->plot().size());
    showAndExpose(bare);
    const std::vector<double> parsed = plainParse(text);
    QVector<double> keys;
    QList<QVector<double>> columns(4);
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
    if (pane->pointCounts() != QList<qsizetype>(4, tableRows))
        first.failures << QStringLiteral("the plot does not hold four curves of %1 points").arg(tableRows);

    // Zoom redraws: into a tenth, into a thousandth, and out to everything, drawn at once.
    CaseResult zoom;
    zoom.name = QStringLiteral("Zoom redraw of 2,000,000 points");
    zoom.goal = CaseResult::Goal::Absolute;
    zoom.limit = 0.016;
    QCustomPlot& plot = pane->plot();
    const QCPRange all = plot.xAxis->range();
    auto redraws = [&] {
        QList<double> times;
        for (int i = 0; i < zoomsPerRun; ++i) {
            const double width = i % 3 == 0 ? all.size() / 10 : i % 3 == 1 ? all.size() / 1000 : all.size();
            const double from = all.lower + (all.size() - width) * double(i % 7) / 6;
            plot.xAxis->setRange(from, from + width);
            times << timeOnce([&] { plot.replot(QCustomPlot::rpImmediateRefresh); });
        }
        return statsOf(times).median;
    };
    runPaired(
        zoom, context.runs, [] { return 0.0; }, redraws);
    zoom.baseline.clear();
    return {first, zoom};
}

} // namespace kelvane::bench
