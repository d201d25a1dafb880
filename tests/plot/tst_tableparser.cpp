// Reading the tabulator's text into blocks of numbered columns.
#include "plot/TableParser.h"

#include <QTest>
#include <algorithm>
#include <cmath>

using namespace kelvane;

namespace {

// Writes NaN as "nan" so the expected strings can show empty or unreadable fields plainly.
QString number(double value)
{
    return std::isnan(value) ? QStringLiteral("nan") : QString::number(value);
}

// "name: column,column: row values / row values" for each block.
QStringList described(const ParsedTable& table)
{
    // Each block becomes "name: columns [units]: row / row", with the row values separated by
    // single spaces.
    QStringList blocks;
    for (const TableBlock& block : table.blocks) {
        QStringList rows;
        for (qsizetype r = 0; r < block.rowCount(); ++r) {
            QStringList values;
            for (qsizetype c = 0; c < block.columnCount(); ++c)
                values << number(block.value(r, c));
            rows << values.join(QLatin1Char(' '));
        }
        // The units bracket appears only when some column has a unit, so tables without units
        // compare without "[...]".
        const bool hasUnits = std::any_of(block.units.begin(), block.units.end(),
                                          [](const QString& unit) { return !unit.isEmpty(); });
        blocks << block.name + QStringLiteral(": ") + block.columns.join(QLatin1Char(',')) +
                      (hasUnits ? QStringLiteral(" [%1]").arg(block.units.join(QLatin1Char(',')))
                                : QString()) +
                      QStringLiteral(": ") + rows.join(QStringLiteral(" / "));
    }
    return blocks;
}

} // namespace

class TableParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data();
    void blocks();
    void numbers_data();
    void numbers();
    void hugeLines();
    void longTextsReadSideBySide();
    void labelsCarryUnits();
};

// Each row pairs input text and the symbols supplied to parseTable with the described blocks
// expected back.
void TableParserTest::blocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("symbols");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("header of words") << "node  T  Sn\r\n1  0.5  1\r\n2  1.0  2\r\n"
                                     << none
                                     << QStringList{QStringLiteral("block 1: node,T,Sn: 1 0.5 1 / 2 1 2")};
    QTest::newRow("commented header with commas")
        << "# time, T [N], \"Sn [N]\"\n0,1,2\n"
        << none << QStringList{QStringLiteral("block 1: time,T [N],Sn [N]: 0 1 2")};
    // The header line two lines up still names the columns, while "node 1" and "node 2", directly
    // above the rows, name the blocks.
    QTest::newRow("header far above, lines between name the blocks")
        << "Time series\ntime  T\nnode 1\n0 5\n1 6\n\nnode 2\n0 7\n1 8\n"
        << none
        << QStringList{QStringLiteral("node 1: time,T: 0 5 / 1 6"),
                       QStringLiteral("node 2: time,T: 0 7 / 1 8")};
    QTest::newRow("a name line with a number names no column")
        << "node 12\n0.0 5.0\n0.1 5.1\n"
        << none << QStringList{QStringLiteral("node 12: column 1,column 2: 0 5 / 0.1 5.1")};
    // "a b" has two fields, but the rows have three, so it names the block, and "x y z" names the
    // columns. Later, "c d" fits the two-field rows.
    QTest::newRow("the nearest line that fits names the columns")
        << "a b\nx y z\n1 2 3\nc d\n4 5\n"
        << none << QStringList{QStringLiteral("a b: x,y,z: 1 2 3"), QStringLiteral("block 2: c,d: 4 5")};
    QTest::newRow("a blank line ends a block")
        << "x y\n1 2\n\n3 4\n"
        << none << QStringList{QStringLiteral("block 1: x,y: 1 2"), QStringLiteral("block 2: x,y: 3 4")};
    QTest::newRow("another field count starts a block")
        << "1 2\n3 4 5\n"
        << none
        << QStringList{QStringLiteral("block 1: column 1,column 2: 1 2"),
                       QStringLiteral("block 2: column 1,column 2,column 3: 3 4 5")};
    // With one symbol fewer than the fields, the first column is called "index" and the symbols
    // follow it.
    QTest::newRow("symbols after an index column")
        << "1 2 3\n"
        << QStringList{QStringLiteral("T"), QStringLiteral("Sn")}
        << QStringList{QStringLiteral("block 1: index,T,Sn: 1 2 3")};
    QTest::newRow("symbols alone") << "1 2\n"
                                   << QStringList{QStringLiteral("T"), QStringLiteral("Sn")}
                                   << QStringList{QStringLiteral("block 1: T,Sn: 1 2")};
    QTest::newRow("symbols that do not fit")
        << "1 2 3 4\n"
        << QStringList{QStringLiteral("T"), QStringLiteral("Sn")}
        << QStringList{QStringLiteral("block 1: column 1,column 2,column 3,column 4: 1 2 3 4")};
    // Symbols that match the field count take the columns, and the header of words is left to name
    // the block.
    QTest::newRow("the chosen symbols win over a line of plain words")
        << "s Fz\n1 2\n"
        << QStringList{QStringLiteral("T"), QStringLiteral("Sn")}
        << QStringList{QStringLiteral("s Fz: T,Sn: 1 2")};
    QTest::newRow("a title as long as the rows names the block, not the columns")
        << "CABLE STATIC RESULTS\n0 1200 3\n1 1210 4\n"
        << QStringList{QStringLiteral("s"), QStringLiteral("T"), QStringLiteral("Mb")}
        << QStringList{QStringLiteral("CABLE STATIC RESULTS: s,T,Mb: 0 1200 3 / 1 1210 4")};
    // Here the header "node T Sn" has three fields but only two symbols are given, so the header
    // names just the extra leading column.
    QTest::newRow("a header of the symbols names the index column")
        << "node T Sn\n1 2 3\n"
        << QStringList{QStringLiteral("t"), QStringLiteral("sn")}
        << QStringList{QStringLiteral("block 1: node,t,sn: 1 2 3")};
    // A row of bracketed words under the header is read as units, one per column, and is not a row
    // of values.
    QTest::newRow("a units row under the header")
        << "node s z x T\n(-) (m) (m) (m) (N)\n1 0 -50 0 1200\n2 10 -45 8 1180\n"
        << none
        << QStringList{QStringLiteral("block 1: node,s,z,x,T [-,m,m,m,N]: 1 0 -50 0 1200 / 2 10 -45 8 1180")};
    QTest::newRow("units under the names the symbols give")
        << "Cable 1\n[m] [N]\n0 1200\n"
        << QStringList{QStringLiteral("s"), QStringLiteral("T")}
        << QStringList{QStringLiteral("Cable 1: s,T [m,N]: 0 1200")};
    QTest::newRow("a units row belongs to the names above it")
        << "a b\n(m) (N)\n1 2\nc d\n3 4\n"
        << none
        << QStringList{QStringLiteral("block 1: a,b [m,N]: 1 2"), QStringLiteral("block 2: c,d: 3 4")};
    // A short row inside a block is padded with NaN. In contrast, two or more shorter rows after a
    // block start a new block (see "a run of shorter rows").
    QTest::newRow("a short row inside a block, its missing fields empty")
        << "s T Sn\n0 1200 3\n10 1190\n20 1180 5\n"
        << QStringList{QStringLiteral("s"), QStringLiteral("T"), QStringLiteral("Sn")}
        << QStringList{QStringLiteral("block 1: s,T,Sn: 0 1200 3 / 10 1190 nan / 20 1180 5")};
    QTest::newRow("a last row cut short")
        << "x y z\n1 2 3\n4 5\n"
        << none << QStringList{QStringLiteral("block 1: x,y,z: 1 2 3 / 4 5 nan")};
    QTest::newRow("a run of shorter rows after a block is a block")
        << "1 2 3\n4 5\n6 7\n"
        << none
        << QStringList{QStringLiteral("block 1: column 1,column 2,column 3: 1 2 3"),
                       QStringLiteral("block 2: column 1,column 2: 4 5 / 6 7")};
    QTest::newRow("empty comma fields are empty values")
        << "s,T,Sn\n0,,3\n10,1190,\n,1180,5\n"
        << none << QStringList{QStringLiteral("block 1: s,T,Sn: 0 nan 3 / 10 1190 nan / nan 1180 5")};
    QTest::newRow("commas with nothing but blanks between them")
        << "1, ,3\n"
        << none << QStringList{QStringLiteral("block 1: column 1,column 2,column 3: 1 nan 3")};
    QTest::newRow("a line of commas is no row") << ",,,\n" << none << QStringList{};
    // The leading block column splits the rows by name and becomes the block name. A column that
    // is empty in every row of a block is dropped from it, so node 1 keeps T and "node, 2" keeps
    // Mb. The single symbol fits no block and is ignored.
    QTest::newRow("the CSV that Export writes in one file")
        << "block,s,T,Mb\r\nnode 1,0,1200,\r\nnode 1,10,1190,\r\n\"node, 2\",0,,3\r\n\"node, 2\",5,,\r\n"
        << QStringList{QStringLiteral("x")}
        << QStringList{QStringLiteral("node 1: s,T: 0 1200 / 10 1190"),
                       QStringLiteral("node, 2: s,Mb: 0 3 / 5 nan")};
    QTest::newRow("blanks, tabs and commas")
        << "1,\t2 , 3\t\t4\n5 6 7 8\n"
        << none
        << QStringList{QStringLiteral("block 1: column 1,column 2,column 3,column 4: "
                                      "1 2 3 4 / 5 6 7 8")};
    // A sign right after the mantissa is a Fortran exponent without a letter, so "-3.0-100" is
    // -3e-100, and D or d works like E.
    QTest::newRow("Fortran exponents")
        << "1.0D+03 2.5d-1 1.5E2 -3.0-100 4.0+005\n"
        << none
        << QStringList{QStringLiteral("block 1: column 1,column 2,column 3,column 4,column 5: "
                                      "1000 0.25 150 -3e-100 400000")};
    // NaN, infinities and overflow stars all become NaN values.
    QTest::newRow("NaN, infinities and overflow stars")
        << "x y\n1 NaN\n2 -inf\n3 Infinity\n4 ****\n5 6\n"
        << none << QStringList{QStringLiteral("block 1: x,y: 1 nan / 2 nan / 3 nan / 4 nan / 5 6")};
    // A line that is not numbers ends the block and names the next one. "5 6 seven" is dropped
    // whole.
    QTest::newRow("garbage lines") << "x y\n1 2\n*** error: disk full ***\n3 4\n5 6 seven\n"
                                   << none
                                   << QStringList{QStringLiteral("block 1: x,y: 1 2"),
                                                  QStringLiteral("*** error: disk full ***: x,y: 3 4")};
    // Repeated column and block names get " (2)" appended to the second one.
    QTest::newRow("repeated names") << "x x\n1 2\nnode\n3 4\nnode\n5 6\n"
                                    << none
                                    << QStringList{QStringLiteral("block 1: x,x (2): 1 2"),
                                                   QStringLiteral("node: x,x (2): 3 4"),
                                                   QStringLiteral("node (2): x,x (2): 5 6")};
    QTest::newRow("empty text") << "" << none << QStringList{};
    QTest::newRow("nothing numeric") << "no\nnumbers here\n\n" << none << QStringList{};
    QTest::newRow("no line end at the end")
        << "1 2" << none << QStringList{QStringLiteral("block 1: column 1,column 2: 1 2")};
}

void TableParserTest::blocks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, symbols);
    QFETCH(QStringList, expected);
    QCOMPARE(described(parseTable(text, symbols)), expected);
}

// Rows give a field, whether parseNumber accepts it, and the value it yields.
void TableParserTest::numbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "-12.5" << true << -12.5;
    QTest::newRow("plus sign") << "+5" << true << 5.0;
    QTest::newRow("two signs") << "+-5" << false << 0.0;
    QTest::newRow("D exponent") << "1.0D+03" << true << 1000.0;
    QTest::newRow("wide Fortran exponent") << "1.5-300" << true << 1.5e-300;
    // Exponents too small give zero, and exponents too large give NaN. Both still count as
    // numbers.
    QTest::newRow("underflow is zero") << "1.0-400" << true << 0.0;
    QTest::newRow("negative underflow is zero") << "-2.5E-999" << true << 0.0;
    QTest::newRow("overflow is no value") << "1.0+400" << true << qQNaN();
    // Without a decimal point, "1-3" is not read as a Fortran exponent, so the field is no number.
    QTest::newRow("a dash without a point is no exponent") << "1-3" << false << 0.0;
    QTest::newRow("quoted") << "\"2\"" << true << 2.0;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0;
    QTest::newRow("a word") << "T" << false << 0.0;
    QTest::newRow("D alone") << "D" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("not ASCII") << QStringLiteral("1\u00b72") << false << 0.0;
}

void TableParserTest::numbers()
{
    QFETCH(QString, field);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    double parsed = 0;
    QCOMPARE(parseNumber(field, parsed), isNumber);
    if (isNumber)
        QCOMPARE(parsed, value);
}

// About 1.3 million characters of numbers on one line. The parser returns an empty table here, and
// it does not build 200,000 columns.
void TableParserTest::hugeLines()
{
    // One line of 200,000 numbers is text, not a table of 200,000 columns.
    QString numbers;
    for (int i = 0; i < 200000; ++i)
        numbers += QString::number(i) + QLatin1Char(' ');
    QVERIFY(parseTable(numbers).isEmpty());

    // A long line of words above a table does not stop it being read; a long line between blocks names
    // the next one in a few words.
    const QString words = QStringLiteral("word ").repeated(200000);
    // The line of words comes before the header "x y", and the long number line sits between "1 2"
    // and "3 4". The number line names the second block, which keeps x and y as its columns.
    const ParsedTable table =
        parseTable(words + QStringLiteral("\nx y\n1 2\n") + numbers + QStringLiteral("\n3 4\n"));
    QCOMPARE(table.blocks.size(), size_t(2));
    QCOMPARE(table.blocks[1].columns, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(table.blocks[1].values, (std::vector<double>{3, 4}));
    // The long name is cut to 80 characters from its start.
    QCOMPARE(table.blocks[1].name.size(), 80);
    QVERIFY(table.blocks[1].name.startsWith(QStringLiteral("0 1 2 3")));
}

void TableParserTest::longTextsReadSideBySide()
{
    // A text of some 14 million characters is read in parts by several threads: every row comes once, in
    // its order, a short row stays in its block wherever the parts are cut, and a block may begin in any
    // part.
    constexpr int rows = 700000;
    // The block name "node 2" is inserted before row 450000, so 450,000 rows fall in the first
    // block and 250,000 in the second.
    constexpr int secondBlock = 450000;
    QString text = QStringLiteral("x y z\n");
    text.reserve(qsizetype(rows) * 22);
    for (int i = 0; i < rows; ++i) {
        if (i == secondBlock)
            text += QStringLiteral("node 2\n");
        text += QString::number(i) + QLatin1Char(' ') + QString::number(2 * i);
        // Rows where i % 99991 is 5 (5, 99996, 199987, ...) lack z. These short rows are spread
        // through the text, so some may fall near wherever it is split.
        if (i % 99991 != 5)
            text += QLatin1Char(' ') + QString::number(3 * i);
        text += QLatin1Char('\n');
    }
    // Shift binds tighter than '>', so this checks more than 12 × 2^20 = 12,582,912 characters.
    QVERIFY(text.size() > 12 << 20);
    const ParsedTable table = parseTable(text);
    QCOMPARE(table.blocks.size(), size_t(2));
    QCOMPARE(table.blocks[0].rowCount(), secondBlock);
    QCOMPARE(table.blocks[1].rowCount(), rows - secondBlock);
    QCOMPARE(table.blocks[1].name, QStringLiteral("node 2"));
    // The row count runs on across both blocks, so row 0 of the second block is checked against i
    // = 450000.
    int row = 0;
    for (const TableBlock& block : table.blocks) {
        QCOMPARE(block.columnCount(), 3);
        for (qsizetype r = 0; r < block.rowCount(); ++r, ++row) {
            // Stops at the first bad row with one message, which avoids hundreds of thousands of
            // compare results.
            if (block.value(r, 0) != row || block.value(r, 1) != 2.0 * row ||
                (row % 99991 == 5 ? !std::isnan(block.value(r, 2)) : block.value(r, 2) != 3.0 * row))
                QFAIL(qPrintable(QStringLiteral("row %1 is read wrong").arg(row)));
        }
    }
}

// Block 1 gives no units, so x takes "m" from block 2. A name that no block has comes back
// unchanged.
void TableParserTest::labelsCarryUnits()
{
    // The first block that gives a unit gives it to the axis; a column without one keeps its name.
    const ParsedTable table = parseTable(u"node 1\nx T\n1 2\nnode 2\nx T z\n(m) (kN) (m)\n3 4 5\n");
    QCOMPARE(table.label(QStringLiteral("x")), QStringLiteral("x (m)"));
    QCOMPARE(table.label(QStringLiteral("T")), QStringLiteral("T (kN)"));
    QCOMPARE(table.label(QStringLiteral("missing")), QStringLiteral("missing"));
}

QTEST_MAIN(TableParserTest)
#include "tst_tableparser.moc"
