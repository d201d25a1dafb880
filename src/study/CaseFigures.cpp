/*
 * Reduces columns of a parsed result table to single figures. caseFigures decodes and parses the
 * bytes once, then asks tableFigure for each requested figure in order.
 */
#include "study/CaseFigures.h"

#include "core/TextFile.h"

#include <cmath>
#include <limits>

namespace kelvane {

// figure.block is 1-based; zero or below means every block. NaN cells are skipped, and a figure
// that finds no value stays NaN. For example, with Mean over 2, NaN and 4, sum is 6 and count is
// 2, giving 3. Last gives the final non-NaN value in block-then-row order. MaxAbs over -5 and 3
// gives 5.
double tableFigure(const ParsedTable& table, const FigureChoice& figure)
{
    double result = std::numeric_limits<double>::quiet_NaN();
    double sum = 0;
    qsizetype count = 0;
    for (size_t b = 0; b < table.blocks.size(); ++b) {
        if (figure.block > 0 && b + 1 != size_t(figure.block))
            continue;
        const TableBlock& block = table.blocks[b];
        const qsizetype column = block.columns.indexOf(figure.column);
        if (column < 0)
            continue;
        for (qsizetype row = 0; row < block.rowCount(); ++row) {
            const double value = block.value(row, column);
            if (std::isnan(value))
                continue;
            switch (figure.statistic) {
            case Statistic::Max:
                result = count == 0 ? value : std::max(result, value);
                break;
            case Statistic::Min:
                result = count == 0 ? value : std::min(result, value);
                break;
            case Statistic::MaxAbs:
                result = count == 0 ? std::abs(value) : std::max(result, std::abs(value));
                break;
            case Statistic::Mean:
                sum += value;
                break;
            case Statistic::Last:
                result = value;
                break;
            }
            ++count;
        }
    }
    // Mean is divided only after every block has been seen, and count > 0 keeps an empty column as
    // NaN rather than 0/0.
    if (figure.statistic == Statistic::Mean && count > 0)
        result = sum / double(count);
    return result;
}

QList<double> caseFigures(const QByteArray& tableBytes, const QStringList& symbols,
                          const QList<FigureChoice>& figures)
{
    const ParsedTable table = parseTable(decodeText(tableBytes).text, symbols);
    QList<double> result;
    result.reserve(figures.size());
    for (const FigureChoice& figure : figures)
        result.append(tableFigure(table, figure));
    return result;
}

} // namespace kelvane
