#pragma once

#include "run/CommandLine.h"

#include <QStringList>

namespace kelvane {

// The 18 variables the tabulator offers, "symbol - description", in the local or the global frame
// (entries 4 to 12 differ).
QStringList tabulationChoices(bool localFrame);

// The text before the first " - ", or the whole text when there is none.
QString choiceSymbol(const QString& choice);

// Adds symbol to selections unless it is there already: in place of the entry at selectedRow (which moves
// down), or at the end when selectedRow is -1. Returns whether the list changed.
bool addSelection(QStringList& selections, const QString& symbol, int selectedRow);

struct TabulationOptions
{
    enum class Table { Static, TimeSeries, Snapshot };
    Table table = Table::Static;
    bool global = false;
    bool totals = false;
    bool pounds = false;
    bool feet = false;
    QStringList symbols;
};

// The tabulator's command line: program, " -in " result, the table type and the output file, then
// " -variables " with every symbol followed by a blank, then the frame and unit options.
CommandLine tabulatorCommand(const QString& program, const TabulationOptions& options,
                             const QString& resultFile, const QString& outputFile);

} // namespace kelvane
