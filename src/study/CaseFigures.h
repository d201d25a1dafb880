#pragma once

#include "plot/TableParser.h"
#include "study/StudyDefinition.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kelvane {

// One figure of a table: the statistic of the column over every block that has it, or over the chosen
// block alone. Values the table could not give (NaN) are left out; NaN when no value is left.
double tableFigure(const ParsedTable& table, const FigureChoice& figure);

// A tabulator's table as it comes (decoded as a text file is, read by the plot's parser, the symbols
// naming the columns where the table does not), reduced to the figures in their order.
QList<double> caseFigures(const QByteArray& tableBytes, const QStringList& symbols,
                          const QList<FigureChoice>& figures);

} // namespace kelvane
