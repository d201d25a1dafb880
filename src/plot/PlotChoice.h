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
    // The y columns drawn against a second axis on the right, once the user has said so; until then
    // the plot chooses them (defaultRightAxis).
    QStringList right = {};
    bool rightChosen = false;

    bool operator==(const PlotChoice&) const = default;
};

// At most this many curves are drawn when the user has not chosen.
inline constexpr qsizetype defaultCurveLimit = 12;

// The first column against the others, in every block, within the curve limit.
PlotChoice defaultChoice(const ParsedTable& table);

// The previous choice, kept where the new table has the same names; what no longer matches falls back to
// the default.
PlotChoice carriedChoice(const PlotChoice& previous, const ParsedTable& table);

// The y columns of a choice that go on a second axis on the right when the user has not said: where the
// largest values of the columns drawn differ by a factor of more than rightAxisRatio, the smaller ones.
inline constexpr double rightAxisRatio = 20;
QStringList defaultRightAxis(const ParsedTable& table, const PlotChoice& choice);
// The right-axis columns in force: the user's where chosen, else the default.
QStringList rightAxis(const ParsedTable& table, const PlotChoice& choice);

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
