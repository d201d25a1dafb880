/*
 * Turns parsed table blocks into CSV bytes and names per-block export files. blockCsv writes one
 * block under its own header. tableCsv writes every block under the table's column names, after a
 * block-name column. Both share field quoting and shortest-form numbers. blockCsvFileName builds a
 * sanitized file name beside the user's chosen file.
 */
#include "plot/CsvExport.h"

#include <QDir>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace kelvane {

namespace {

void appendNumber(QByteArray& out, double value)
{
    // Writing nothing leaves an empty field between the commas.
    if (std::isnan(value))
        return;
    char buffer[32];
    // std::to_chars with no format gives the shortest text that reads back as the same double, so
    // 0.1 becomes "0.1". 32 bytes holds any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void appendRecordEnd(QByteArray& out)
{
    out.append("\r\n", 2);
}

} // namespace

QByteArray csvField(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Separators are tested on the UTF-8 bytes and outer blanks on the QString. A field of "a b"
    // stays unquoted, while " a" is quoted.
    const bool quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
                       bytes.contains('\r') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return bytes;
    QByteArray quoted = bytes;
    // Inner quotes are doubled: a"b becomes "a""b".
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray blockCsv(const TableBlock& block)
{
    QByteArray out;
    // About 12 bytes per value plus room for the header, to limit regrowth.
    out.reserve(qsizetype(block.values.size()) * 12 + 64);
    for (qsizetype c = 0; c < block.columnCount(); ++c) {
        if (c)
            out.append(',');
        out.append(csvField(block.columns[c]));
    }
    appendRecordEnd(out);
    for (qsizetype r = 0; r < block.rowCount(); ++r) {
        for (qsizetype c = 0; c < block.columnCount(); ++c) {
            if (c)
                out.append(',');
            appendNumber(out, block.value(r, c));
        }
        appendRecordEnd(out);
    }
    return out;
}

QByteArray tableCsv(const ParsedTable& table)
{
    const QStringList columns = table.columnNames();
    qsizetype values = 0;
    for (const TableBlock& block : table.blocks)
        values += qsizetype(block.values.size());
    QByteArray out;
    out.reserve(values * 12 + 64);
    out.append("block");
    for (const QString& column : columns)
        out.append(',').append(csvField(column));
    appendRecordEnd(out);
    for (const TableBlock& block : table.blocks) {
        const QByteArray name = csvField(block.name);
        QList<qsizetype> where; // each table column's place in the block, or -1
        // indexOf gives -1 for a column the block lacks, so its fields stay empty below.
        for (const QString& column : columns)
            where << block.columns.indexOf(column);
        for (qsizetype r = 0; r < block.rowCount(); ++r) {
            out.append(name);
            for (qsizetype c : where) {
                out.append(',');
                if (c >= 0)
                    appendNumber(out, block.value(r, c));
            }
            appendRecordEnd(out);
        }
    }
    return out;
}

QString blockCsvFileName(const QString& chosen, int index, const QString& blockName)
{
    const QFileInfo info(chosen);
    QString safe;
    for (QChar c : blockName) {
        const bool kept = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') ||
                          c == QLatin1Char('_') || c == QLatin1Char('.');
        // Any other character, path separators included, becomes '_': "a/b:c" gives "a_b_c".
        safe += kept ? c : QLatin1Char('_');
    }
    // Trimming happens after replacement, and the result is capped at 60 characters. A name that
    // ends up empty adds no trailing part.
    safe = safe.trimmed().left(60);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    // The number is one-based. For "out/data.txt", index 2 and block "a/b", this gives
    // "out/data-3-a_b.txt". A chosen name without an ending gets ".csv".
    QString name = QStringLiteral("%1-%2").arg(info.completeBaseName()).arg(index + 1);
    if (!safe.isEmpty())
        name += QLatin1Char('-') + safe;
    return info.dir().filePath(name + QLatin1Char('.') + suffix);
}

} // namespace kelvane
