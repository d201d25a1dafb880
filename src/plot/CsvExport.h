#pragma once

#include "plot/TableParser.h"

#include <QByteArray>
#include <QString>

namespace kelvane {

// RFC 4180: a header row of column names, then one record per row, CR LF line ends, UTF-8. Numbers are
// written in their shortest exact form; a NaN (a skipped value) is an empty field.
QByteArray blockCsv(const TableBlock& block);

// Every block in one file, after a first column "block" holding the block's name. A column that a block
// lacks is empty in its rows.
QByteArray tableCsv(const ParsedTable& table);

// A field quoted when it holds a comma, a double quote, a line break or outer blanks.
QByteArray csvField(const QString& text);

// The file of one block in a file-per-block export, beside the chosen one: "run.csv" gives
// "run-1-node 12.csv". The block name keeps only letters, digits, blanks, '-', '_' and '.', so text of
// the table can never point the file elsewhere.
QString blockCsvFileName(const QString& chosen, int index, const QString& blockName);

} // namespace kelvane
