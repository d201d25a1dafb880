#include "plot/TableParser.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kelvane {

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr qsizetype longestNumber = 100; // characters; longer fields are words
constexpr qsizetype longestName = 80;    // a block name is cut here

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0xA0;
}

QStringView unquoted(QStringView field)
{
    if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"')
        return field.sliced(1, field.size() - 2);
    return field;
}

// A comment mark before a header or a name ("# node  T") is no word of it.
QStringView withoutCommentMark(QStringView line)
{
    line = line.trimmed();
    while (!line.isEmpty() && (line.front() == u'#' || line.front() == u'%' || line.front() == u'!'))
        line = line.sliced(1).trimmed();
    return line;
}

// The words of a text line: split at commas when it has any (so a name may hold blanks; a quoted name
// may hold commas too), else at blanks.
template <typename F> void forEachWord(QStringView line, F&& word)
{
    line = withoutCommentMark(line);
    if (line.contains(u',')) {
        qsizetype start = 0;
        bool quoted = false;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line[i] == u'"')
                quoted = !quoted;
            else if (i == line.size() || (line[i] == u',' && !quoted)) {
                QString field = unquoted(line.sliced(start, i - start).trimmed()).toString();
                field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                word(QStringView(field));
                start = i + 1;
            }
        }
        return;
    }
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i].unicode()))
            ++i;
        if (i > start)
            word(unquoted(line.sliced(start, i - start)));
    }
}

// How a text line may serve as column names: its word count, and whether any word is a number (such a
// line names a block, "node 12", rather than columns).
struct TextLine
{
    qsizetype words = 0;
    bool hasNumber = false;
    bool units = false; // every word in brackets: "(-) (m) [N]"
};

bool isUnit(QStringView word)
{
    return word.size() >= 2 &&
           ((word.front() == u'(' && word.back() == u')') || (word.front() == u'[' && word.back() == u']'));
}

TextLine describeText(QStringView line)
{
    TextLine result;
    result.units = true;
    double ignored = 0;
    forEachWord(line, [&](QStringView word) {
        ++result.words;
        if (!result.hasNumber && parseNumber(word, ignored))
            result.hasNumber = true;
        result.units = result.units && isUnit(word);
    });
    result.units = result.units && result.words > 0;
    return result;
}

QStringList wordsOf(QStringView line)
{
    QStringList words;
    forEachWord(line, [&](QStringView word) { words << word.toString(); });
    return words;
}

// Appends the blank-separated fields of part of a data line to values; false when one of them is no
// number or there are too many.
bool parseFields(const char16_t* chars, qsizetype size, std::vector<double>& values, qsizetype& count,
                 qsizetype& numbers)
{
    qsizetype i = 0;
    while (true) {
        while (i < size && isBlank(chars[i]))
            ++i;
        if (i == size)
            return true;
        const qsizetype start = i;
        while (i < size && !isBlank(chars[i]))
            ++i;
        double value = 0;
        if (count == maxTableColumns || !parseNumber(QStringView(chars + start, i - start), value))
            return false;
        values.push_back(value);
        ++count;
        ++numbers;
    }
}

// Appends the fields of a data line to values; false, with values as they were, when one of them is
// no number (or there are too many). In a line with commas, a field with nothing between its commas is
// an empty value (NaN), as in CSV.
bool parseRow(QStringView line, std::vector<double>& values, qsizetype& count)
{
    const size_t before = values.size();
    const qsizetype size = line.size();
    const char16_t* chars = line.utf16();
    const bool commas = line.contains(u',');
    count = 0;
    qsizetype numbers = 0;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < size && chars[end] != u',')
            ++end;
        const qsizetype numbersBefore = numbers;
        bool ok = parseFields(chars + start, end - start, values, count, numbers);
        if (ok && commas && numbers == numbersBefore) {
            ok = count < maxTableColumns;
            values.push_back(notANumber);
            ++count;
        }
        if (!ok) {
            values.resize(before);
            return false;
        }
        if (end == size)
            break;
        start = end + 1;
    }
    if (numbers == 0) {
        values.resize(before);
        return false;
    }
    return true;
}

bool isBlankLine(QStringView line)
{
    for (QChar c : line) {
        if (!isBlank(c.unicode()))
            return false;
    }
    return true;
}

QString blockName(QStringView line)
{
    QString name = withoutCommentMark(line).left(longestName + 1).toString().simplified();
    if (name.size() > longestName)
        name = name.left(longestName - 3) + QStringLiteral("...");
    return name;
}

// Names made unique by a count ("T", "T (2)"); empty ones take their place's default.
QStringList uniqueNames(QStringList names, const QString& emptyForm)
{
    QSet<QString> seen;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            names[i] = emptyForm.arg(i + 1);
        QString name = names[i];
        for (int n = 2; seen.contains(name); ++n)
            name = QStringLiteral("%1 (%2)").arg(names[i]).arg(n);
        names[i] = name;
        seen.insert(name);
    }
    return names;
}

} // namespace

bool parseNumber(QStringView field, double& value)
{
    field = unquoted(field);
    if (field.isEmpty() || field.size() > longestNumber)
        return false;
    char buffer[longestNumber + 2] = {};
    {
        // Most fields are plain numbers that the standard reader takes as they stand.
        const char16_t* chars = field.utf16();
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (chars[i] >= 0x80)
                return false;
            buffer[i] = char(chars[i]);
        }
        const auto [end, error] =
            std::from_chars(buffer, buffer + field.size(), value, std::chars_format::general);
        if (error == std::errc() && end == buffer + field.size()) {
            if (!std::isfinite(value))
                value = notANumber;
            return true;
        }
    }
    qsizetype length = 0;
    bool allStars = true;
    bool hasPoint = false;
    bool hasExponent = false;
    qsizetype fortranSign = -1; // 1.0-100: a Fortran exponent too wide for its letter
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c >= 0x80)
            return false;
        allStars = allStars && c == u'*';
        char ascii = char(c);
        if (ascii == 'd' || ascii == 'D' || ascii == 'q' || ascii == 'Q')
            ascii = 'e';
        if (ascii == 'e' || ascii == 'E')
            hasExponent = true;
        if (ascii == '.')
            hasPoint = true;
        if ((ascii == '+' || ascii == '-') && i > 0 && fortranSign < 0 && !hasExponent &&
            (buffer[length - 1] == '.' || (buffer[length - 1] >= '0' && buffer[length - 1] <= '9')))
            fortranSign = length;
        buffer[length++] = ascii;
    }
    if (allStars) { // a Fortran field too narrow for its number
        value = notANumber;
        return true;
    }
    if (fortranSign > 0) {
        if (!hasPoint)
            return false;
        std::copy_backward(buffer + fortranSign, buffer + length, buffer + length + 1);
        buffer[fortranSign] = 'e';
        ++length;
    }
    const char* first = buffer;
    if (*first == '+') {
        ++first;
        if (first == buffer + length || *first == '-' || *first == '+')
            return false;
    }
    const auto [end, error] = std::from_chars(first, buffer + length, value, std::chars_format::general);
    if (end != buffer + length)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Too small for a double reads as zero (the nearest double); too large is an overflow.
        const char* end = buffer + length;
        const char* exponent = std::find_if(first, end, [](char c) { return c == 'e' || c == 'E'; });
        const bool underflow = exponent + 1 < end && exponent[1] == '-';
        value = underflow ? (*first == '-' ? -0.0 : 0.0) : notANumber;
        return true;
    }
    if (error == std::errc() && !std::isfinite(value)) {
        value = notANumber;
        return true;
    }
    return error == std::errc();
}

QStringList ParsedTable::columnNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const TableBlock& block : blocks) {
        for (const QString& column : block.columns) {
            if (!seen.contains(column)) {
                seen.insert(column);
                names << column;
            }
        }
    }
    return names;
}

QStringList ParsedTable::blockNames() const
{
    QStringList names;
    for (const TableBlock& block : blocks)
        names << block.name;
    return names;
}

namespace {

// What a stretch of whole lines holds: runs of rows with the same field count, and the other lines.
struct Piece
{
    enum class Kind { Rows, Text, Blank };
    Kind kind = Kind::Blank;
    qsizetype count = 0;   // Rows: fields per row
    qsizetype rows = 0;    // Rows
    size_t valuesFrom = 0; // Rows: where the rows' values start in the stretch's values
    QStringView line;      // Text
};

struct Stretch
{
    QStringView text;
    std::vector<Piece> pieces;
    std::vector<double> values;
};

// Room for count more values, asked for in huge pages where the system has them: the values of a big
// table are fresh memory, and its first touch costs a page fault every 4 KB otherwise, which is dear on a
// busy or virtual machine (tens of microseconds each, for 20 MB of values hundreds of milliseconds).
void reserveValues(std::vector<double>& values, size_t count)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t hugePage = size_t(2) << 20;
    if (count * sizeof(double) >= hugePage) {
        // One huge page more, so that the aligned part of the room holds as many as it can.
        values.reserve(values.size() + count + hugePage / sizeof(double));
        const auto start = reinterpret_cast<uintptr_t>(values.data() + values.size());
        const auto end = reinterpret_cast<uintptr_t>(values.data() + values.capacity());
        const uintptr_t from = (start + hugePage - 1) & ~uintptr_t(hugePage - 1);
        const uintptr_t to = end & ~uintptr_t(hugePage - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // a hint: failure is harmless
        return;
    }
#endif
    values.reserve(values.size() + count);
}

void scan(Stretch& stretch)
{
    const QStringView text = stretch.text;
    qsizetype start = 0;
    // Once the first part is read, room for as many values as the rest holds at the same density: the
    // values are not copied again and again as they grow (each copy in new memory the system must map).
    constexpr qsizetype sample = 1 << 16;
    bool reserved = text.size() <= sample * 4;
    while (start <= text.size()) {
        if (!reserved && start >= sample) {
            reserved = true;
            const double perCharacter = double(stretch.values.size()) / double(start);
            reserveValues(stretch.values, size_t(perCharacter * double(text.size() - start) * 1.1) + 1024);
        }
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        start = end + 1;
        const size_t valuesFrom = stretch.values.size();
        qsizetype count = 0;
        if (parseRow(line, stretch.values, count)) {
            if (!stretch.pieces.empty() && stretch.pieces.back().kind == Piece::Kind::Rows &&
                stretch.pieces.back().count == count) {
                ++stretch.pieces.back().rows;
            } else {
                stretch.pieces.push_back({Piece::Kind::Rows, count, 1, valuesFrom, {}});
            }
        } else {
            stretch.pieces.push_back(
                {isBlankLine(line) ? Piece::Kind::Blank : Piece::Kind::Text, 0, 0, 0, line});
        }
    }
}

// The text cut into stretches of whole lines, read side by side by this thread and helpers, each taking the
// next stretch left when it is free. On a busy machine a helper may not run for a while: the stretches are
// small enough that this thread then reads the rest itself instead of waiting for a helper's large part.
std::vector<Stretch> scanned(QStringView text)
{
    constexpr qsizetype stretchSize = 1 << 22; // characters; their values are worth huge pages
    const qsizetype count = std::max<qsizetype>(1, text.size() / stretchSize);
    std::vector<Stretch> stretches;
    qsizetype from = 0;
    for (qsizetype i = 1; i <= count; ++i) {
        qsizetype end = text.size();
        if (i < count) {
            end = text.indexOf(u'\n', std::max(from, text.size() * i / count));
            if (end < 0)
                end = text.size();
        }
        stretches.push_back({text.sliced(from, end - from), {}, {}});
        from = end + 1;
        if (end == text.size())
            break;
    }
    std::atomic<size_t> next = 0;
    auto read = [&] {
        for (size_t i = next++; i < stretches.size(); i = next++)
            scan(stretches[i]);
    };
    const size_t helpers =
        std::min<size_t>(stretches.size() - 1, std::clamp(std::thread::hardware_concurrency(), 1u, 16u) - 1);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < helpers; ++i)
        workers.emplace_back(read);
    read();
    for (std::thread& worker : workers)
        worker.join();
    return stretches;
}

} // namespace

namespace {

// The table as Export writes it in one file: a first column "block" naming each row's block, then the
// columns, an empty field where a block has no value.
bool isCombinedCsv(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        if (!isBlankLine(line))
            return line.trimmed().startsWith(u"block,");
        start = end + 1;
    }
    return false;
}

ParsedTable parseCombinedCsv(QStringView text)
{
    ParsedTable table;
    QStringList header;
    std::vector<double> row;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        start = end + 1;
        if (isBlankLine(line))
            continue;
        QStringList fields;
        forEachWord(line, [&](QStringView word) { fields << word.toString(); });
        if (header.isEmpty()) {
            header = uniqueNames(fields.mid(1), QStringLiteral("column %1"));
            continue;
        }
        if (fields.size() < 2 || fields.size() > header.size() + 1)
            continue;
        row.assign(size_t(header.size()), std::numeric_limits<double>::quiet_NaN());
        bool numbers = true;
        for (qsizetype i = 1; i < fields.size() && numbers; ++i) {
            if (!fields[i].isEmpty())
                numbers = parseNumber(fields[i], row[size_t(i - 1)]);
        }
        if (!numbers)
            continue;
        if (table.blocks.empty() || table.blocks.back().name != fields.first()) {
            TableBlock block;
            block.name = fields.first();
            block.columns = header;
            table.blocks.push_back(std::move(block));
        }
        TableBlock& block = table.blocks.back();
        block.values.insert(block.values.end(), row.begin(), row.end());
    }
    // A column that a block has no value in is not one of its columns.
    for (TableBlock& block : table.blocks) {
        const qsizetype rows = block.rowCount();
        QList<qsizetype> kept;
        for (qsizetype c = 0; c < block.columnCount(); ++c) {
            for (qsizetype r = 0; r < rows; ++r) {
                if (!std::isnan(block.value(r, c))) {
                    kept << c;
                    break;
                }
            }
        }
        if (kept.size() == block.columnCount() || kept.isEmpty())
            continue;
        std::vector<double> values;
        values.reserve(size_t(rows * kept.size()));
        for (qsizetype r = 0; r < rows; ++r) {
            for (qsizetype c : kept)
                values.push_back(block.value(r, c));
        }
        QStringList columns;
        for (qsizetype c : kept)
            columns << block.columns[c];
        block.columns = columns;
        block.values = std::move(values);
    }
    QStringList names = uniqueNames(table.blockNames(), QStringLiteral("block %1"));
    for (size_t i = 0; i < table.blocks.size(); ++i)
        table.blocks[i].name = names[qsizetype(i)];
    return table;
}

} // namespace

ParsedTable parseTable(QStringView text, const QStringList& symbols)
{
    if (isCombinedCsv(text))
        return parseCombinedCsv(text);
    ParsedTable table;
    QHash<qsizetype, QStringView> headerByWords; // the latest text line of each word count
    QHash<qsizetype, QStringView> unitsByWords;  // the latest units row of each word count
    QStringView lastText;                        // the text lines since the last block, newest first
    QStringView lastButOneText;
    TableBlock* block = nullptr;

    // The chosen symbols name the columns when they fit, over any line of plain words: a title with as
    // many words as the block has fields is no header. A header that holds the symbols after a first
    // word names the index column.
    auto columnsFor = [&](qsizetype count, QStringView& header) {
        QStringList columns;
        const auto found = headerByWords.constFind(count);
        const QStringList headerWords = found != headerByWords.constEnd() ? wordsOf(*found) : QStringList();
        const auto sameWords = [](const QStringList& a, const QStringList& b) {
            return a.join(u' ').compare(b.join(u' '), Qt::CaseInsensitive) == 0;
        };
        if (!symbols.isEmpty() && symbols.size() == count) {
            columns = symbols;
            if (sameWords(headerWords, symbols))
                header = *found;
        } else if (!symbols.isEmpty() && symbols.size() + 1 == count) {
            columns = QStringList{QStringLiteral("index")} + symbols;
            if (!headerWords.isEmpty() && sameWords(headerWords.mid(1), symbols)) {
                header = *found;
                columns[0] = headerWords.first();
            }
        } else if (!headerWords.isEmpty()) {
            header = *found;
            columns = headerWords;
        } else {
            for (qsizetype i = 0; i < count; ++i)
                columns << QString();
        }
        return uniqueNames(columns, QStringLiteral("column %1"));
    };
    auto unitsFor = [&](qsizetype count) {
        QStringList units;
        const auto found = unitsByWords.constFind(count);
        if (found != unitsByWords.constEnd()) {
            forEachWord(*found, [&](QStringView word) {
                units << word.sliced(1, word.size() - 2).trimmed().toString();
            });
        }
        return units;
    };

    // Every piece in the order of the text, so that a run can look at the one after it.
    std::vector<Stretch> stretches = scanned(text);
    struct Place
    {
        const Stretch* stretch;
        const Piece* piece;
    };
    std::vector<Place> places;
    for (const Stretch& stretch : stretches) {
        for (const Piece& piece : stretch.pieces)
            places.push_back({&stretch, &piece});
    }

    for (size_t p = 0; p < places.size(); ++p) {
        const Stretch& stretch = *places[p].stretch;
        const Piece& piece = *places[p].piece;
        if (piece.kind == Piece::Kind::Rows) {
            const auto first = stretch.values.begin() + ptrdiff_t(piece.valuesFrom);
            const auto last = first + ptrdiff_t(piece.rows * piece.count);
            if (block && block->columnCount() == piece.count) { // a run that went on in the next stretch
                block->values.insert(block->values.end(), first, last);
                continue;
            }
            // A short row inside a block, or a last row cut short, belongs to it: its missing fields empty.
            if (block && block->columnCount() > piece.count) {
                const bool inside = p + 1 < places.size() && places[p + 1].piece->kind == Piece::Kind::Rows &&
                                    places[p + 1].piece->count == block->columnCount();
                if (inside || piece.rows == 1) {
                    for (qsizetype row = 0; row < piece.rows; ++row) {
                        const auto from = first + ptrdiff_t(row * piece.count);
                        block->values.insert(block->values.end(), from, from + ptrdiff_t(piece.count));
                        block->values.insert(block->values.end(), size_t(block->columnCount() - piece.count),
                                             notANumber);
                    }
                    continue;
                }
            }
            TableBlock next;
            QStringView header;
            next.columns = columnsFor(piece.count, header);
            next.units = unitsFor(piece.count);
            const QStringView nameLine =
                (!lastText.isNull() && lastText.data() != header.data()) ? lastText : lastButOneText;
            next.name =
                nameLine.isNull() || (nameLine.data() == header.data()) ? QString() : blockName(nameLine);
            // Room for the rows of the pieces that may join this block, read in other stretches.
            size_t room = size_t(last - first);
            for (size_t q = p + 1; q < places.size() && places[q].piece->kind == Piece::Kind::Rows; ++q) {
                const Piece& more = *places[q].piece;
                const bool joins = more.count == piece.count ||
                                   (more.count < piece.count &&
                                    (more.rows == 1 || (q + 1 < places.size() &&
                                                        places[q + 1].piece->kind == Piece::Kind::Rows &&
                                                        places[q + 1].piece->count == piece.count)));
                if (!joins)
                    break;
                room += size_t(more.rows * piece.count);
            }
            reserveValues(next.values, room);
            next.values.assign(first, last);
            table.blocks.push_back(std::move(next));
            block = &table.blocks.back();
            lastText = lastButOneText = QStringView();
            continue;
        }
        block = nullptr;
        if (piece.kind == Piece::Kind::Blank)
            continue;
        const TextLine described = describeText(piece.line);
        if (described.units) {
            if (described.words <= maxTableColumns)
                unitsByWords.insert(described.words, piece.line);
            continue;
        }
        if (described.words <= maxTableColumns && !described.hasNumber) {
            headerByWords.insert(described.words, piece.line);
            unitsByWords.remove(described.words); // a units row belongs to the names above it
        }
        lastButOneText = lastText;
        lastText = piece.line;
    }

    QStringList names;
    for (const TableBlock& each : table.blocks)
        names << each.name;
    names = uniqueNames(names, QStringLiteral("block %1"));
    for (size_t i = 0; i < table.blocks.size(); ++i)
        table.blocks[i].name = names[qsizetype(i)];
    return table;
}

QString ParsedTable::unitOf(const QString& column) const
{
    for (const TableBlock& block : blocks) {
        const qsizetype at = block.columns.indexOf(column);
        if (at >= 0 && !block.unitOf(at).isEmpty())
            return block.unitOf(at);
    }
    return QString();
}

QString ParsedTable::label(const QString& column) const
{
    const QString unit = unitOf(column);
    return unit.isEmpty() ? column : QStringLiteral("%1 (%2)").arg(column, unit);
}

} // namespace kelvane
