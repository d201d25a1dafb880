/*
 * Turns a parsed table's names into a choice of what to plot, and a choice back into curves.
 * defaultChoice and carriedChoice build a PlotChoice from names only, so the same choice can be
 * laid over each new parse and keeps what still matches. defaultRightAxis and rightAxis pick the y
 * columns for the second axis. curvesFor resolves the choice against one table into block and
 * column indices, with legend names.
 */
#include "plot/PlotChoice.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// Keeps the names of wanted that are in available, in wanted's order and each once. For example,
// wanted {b, a, b, z} against available {a, b} gives {b, a}.
QStringList within(const QStringList& wanted, const QStringList& available)
{
    QStringList kept;
    for (const QString& name : wanted) {
        if (available.contains(name) && !kept.contains(name))
            kept << name;
    }
    return kept;
}

} // namespace

PlotChoice defaultChoice(const ParsedTable& table)
{
    PlotChoice choice;
    if (table.isEmpty())
        return choice;
    const QStringList columns = table.columnNames();
    choice.x = columns.first();
    // Takes at most defaultCurveLimit blocks and shares the limit among them. With 3 blocks, 12 /
    // 3 gives 4 y columns each, so 12 curves. With 20 blocks, only 12 are taken and each draws 1
    // column.
    const qsizetype blocks = std::min<qsizetype>(qsizetype(table.blocks.size()), defaultCurveLimit);
    for (qsizetype i = 0; i < blocks; ++i)
        choice.blocks << table.blocks[size_t(i)].name;
    const qsizetype perBlock = std::max<qsizetype>(1, defaultCurveLimit / blocks);
    choice.y = columns.mid(1, perBlock);
    // A table with a single column plots that column against itself rather than nothing.
    if (choice.y.isEmpty())
        choice.y = QStringList{choice.x};
    return choice;
}

PlotChoice carriedChoice(const PlotChoice& previous, const ParsedTable& table)
{
    const PlotChoice fallback = defaultChoice(table);
    const QStringList columns = table.columnNames();
    PlotChoice choice;
    // Each part falls back on its own: a kept x survives even when none of the y columns do.
    choice.x = columns.contains(previous.x) ? previous.x : fallback.x;
    choice.y = within(previous.y, columns);
    if (choice.y.isEmpty())
        choice.y = fallback.y;
    choice.blocks = within(previous.blocks, table.blockNames());
    if (choice.blocks.isEmpty())
        choice.blocks = fallback.blocks;
    choice.rightChosen = previous.rightChosen;
    // Right-axis columns are cut down to the y columns now drawn. rightChosen is kept even when
    // this empties the list, so a user's choice of nothing on the right still stands.
    choice.right = within(previous.right, choice.y);
    return choice;
}

QStringList defaultRightAxis(const ParsedTable& table, const PlotChoice& choice)
{
    // The largest magnitude of each column drawn, over the blocks drawn.
    QList<std::pair<double, QString>> sizes;
    for (const QString& column : choice.y) {
        double largest = 0;
        for (const TableBlock& block : table.blocks) {
            const qsizetype at = block.columns.indexOf(column);
            if (at < 0 || !choice.blocks.contains(block.name))
                continue;
            for (qsizetype row = 0; row < block.rowCount(); ++row) {
                const double value = std::abs(block.value(row, at));
                if (value > largest) // NaN never is
                    largest = value;
            }
        }
        // Columns that are empty, all zero, all NaN or reach infinity take no part in the split,
        // and so never go on the right by default.
        if (largest > 0 && std::isfinite(largest))
            sizes.append({largest, column});
    }
    if (sizes.size() < 2)
        return {};
    std::sort(sizes.begin(), sizes.end());
    // Split at the widest gap between neighbouring sizes, when it is wide enough.
    qsizetype split = -1;
    // Starting from rightAxisRatio, only a gap wider than that factor can split. For example,
    // sizes 1, 5 and 400 give ratios 5 and 80, so the split is at 2 and the columns of sizes 1 and
    // 5 go on the right. When no ratio passes, split stays -1 and the loop below adds nothing.
    double widest = rightAxisRatio;
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        const double ratio = sizes[i].first / sizes[i - 1].first;
        if (ratio > widest) {
            widest = ratio;
            split = i;
        }
    }
    QStringList right;
    for (qsizetype i = 0; i < split; ++i)
        right << sizes[i].second;
    // In the order the user chose them.
    QStringList ordered;
    for (const QString& column : choice.y) {
        if (right.contains(column))
            ordered << column;
    }
    return ordered;
}

QStringList rightAxis(const ParsedTable& table, const PlotChoice& choice)
{
    return choice.rightChosen ? within(choice.right, choice.y) : defaultRightAxis(table, choice);
}

QList<CurveSpec> curvesFor(const ParsedTable& table, const PlotChoice& choice)
{
    QList<CurveSpec> curves;
    QSet<int> blocks;
    QSet<int> columns;
    // A chosen block that lacks the x column adds no curves at all.
    for (size_t b = 0; b < table.blocks.size(); ++b) {
        const TableBlock& block = table.blocks[b];
        if (!choice.blocks.contains(block.name))
            continue;
        const qsizetype x = block.columns.indexOf(choice.x);
        if (x < 0)
            continue;
        for (const QString& y : choice.y) {
            const qsizetype column = block.columns.indexOf(y);
            if (column < 0)
                continue;
            CurveSpec curve;
            curve.block = int(b);
            curve.xColumn = int(x);
            curve.yColumn = int(column);
            curves << curve;
            blocks.insert(curve.block);
            // Columns are counted by their place in the choice, not in the block, so one name
            // found in two blocks counts once.
            columns.insert(int(choice.y.indexOf(y)));
        }
    }
    // The legend names what tells the curves apart: the block, the column or both.
    for (CurveSpec& curve : curves) {
        const TableBlock& block = table.blocks[size_t(curve.block)];
        const QString& column = block.columns[curve.yColumn];
        // For example, two blocks with one column show the block names; one block with two columns
        // shows the column names; two of each show "block: column".
        if (blocks.size() > 1 && columns.size() > 1)
            curve.name = block.name + QStringLiteral(": ") + column;
        else
            curve.name = blocks.size() > 1 ? block.name : column;
    }
    return curves;
}

} // namespace kelvane
