#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kelvane {

// One run of consecutive lines with the same number of numeric fields.
struct TableBlock
{
    QString name;        // from the text between the blocks, else "block N"
    QStringList columns; // unique names, one per field
    QStringList units;   // one per field, from a units row under the names ("m" of "(m)"); may be empty
    std::vector<double> values; // row after row; NaN where the table held NaN, an infinity or "****"

    qsizetype columnCount() const { return columns.size(); }
    QString unitOf(qsizetype column) const { return column < units.size() ? units[column] : QString(); }
    qsizetype rowCount() const { return columns.isEmpty() ? 0 : qsizetype(values.size()) / columns.size(); }
    double value(qsizetype row, qsizetype column) const
    {
        return values[size_t(row * columns.size() + column)];
    }
};

struct ParsedTable
{
    std::vector<TableBlock> blocks;

    bool isEmpty() const { return blocks.empty(); }
    // Every column name of every block, in the order they first appear.
    QStringList columnNames() const;
    QStringList blockNames() const;
    // The unit of a column as the first block that gives one says it; empty when none does.
    QString unitOf(const QString& column) const;
    // A column's name with its unit, as an axis shows it: "x (m)".
    QString label(const QString& column) const;
};

// A line with more fields than this is text, never a row: no tabulator writes such a table, and a
// column list that long could not be offered to the user.
inline constexpr qsizetype maxTableColumns = 1000;

// Reads the tabulator's text as it comes. Fields are separated by blanks, tabs and commas (an empty field
// between commas is an empty value); numbers may use Fortran exponents (1.0D+03, 1.0-100). A block's
// column names are the symbols chosen for the tabulation when they fit (after an index column when there
// is one column more), else the nearest text line above it with as many words, else "column 1", ... A
// line of units in brackets ("(-) (m) (N)") gives the columns' units. A short row inside a block belongs
// to it, its missing fields empty. A block's name is the nearest text line between it and the block
// before.
ParsedTable parseTable(QStringView text, const QStringList& symbols = {});

// The number a field holds, as the parser reads it; nullopt-like false when it is no number. Non-finite
// values (NaN, infinities, a Fortran overflow "****") are numbers whose value is NaN.
bool parseNumber(QStringView field, double& value);

} // namespace kelvane
