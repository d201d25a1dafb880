#pragma once

#include "plot/TableParser.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane {

// What the user chose to plot, by name, so that a choice survives a new table with the same names.
struct PlotChoice
{
    QString x;
    QStringList y;
    QStringList blocks;

    bool operator==(const PlotChoice&) const = default;
};

// At most this many curves are drawn when the user has not chosen.
inline constexpr qsizetype defaultCurveLimit = 12;

// The first column against the others, in every block, within the curve limit.
PlotChoice defaultChoice(const ParsedTable& table);

// The previous choice, kept where the new table has the same names; what no longer matches falls back to
// the default.
PlotChoice carriedChoice(const PlotChoice& previous, const ParsedTable& table);

// One curve: a y column of a block against its x column.
struct CurveSpec
{
    QString name; // as the legend shows it
    int block = 0;
    int xColumn = 0;
    int yColumn = 0;
};

// The curves of a choice: one per chosen block and y column that the block has, x column included.
QList<CurveSpec> curvesFor(const ParsedTable& table, const PlotChoice& choice);

} // namespace kelvane
