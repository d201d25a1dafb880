// The plot choices across tables, the curves they give, and the numbers exported as CSV.
#include "plot/CsvExport.h"
#include "plot/PlotChoice.h"

#include <QTest>

using namespace kelvane;

// Registers PlotChoice with Qt's metatype system, which carried_data needs so it can add
// PlotChoice columns and carried can read them back with QFETCH.
Q_DECLARE_METATYPE(kelvane::PlotChoice)

namespace kelvane {
// Declared in kelvane so QCOMPARE finds it by argument lookup and prints both choices on a
// mismatch. The y and blocks lists are joined with '|', e.g. "x T, y Sn|Mb, blocks node 1".
char* toString(const PlotChoice& choice)
{
    return QTest::toString(
        QStringLiteral("x %1, y %2, blocks %3")
            .arg(choice.x, choice.y.join(QLatin1Char('|')), choice.blocks.join(QLatin1Char('|'))));
}
} // namespace kelvane

namespace {

// Builds the aggregate in field order x, y, blocks so each expected value fits on a line or two.
PlotChoice choice(const QString& x, const QStringList& y, const QStringList& blocks)
{
    return PlotChoice{x, y, blocks};
}

// Turns each curve from curvesFor into "name x/y", so one comparison checks both the curve's label
// and the column indices it draws. For example, "T 0/1" plots column 0 against column 1.
QStringList curveNames(const ParsedTable& table, const PlotChoice& plotChoice)
{
    QStringList names;
    for (const CurveSpec& curve : curvesFor(table, plotChoice))
        names << QStringLiteral("%1 %2/%3").arg(curve.name).arg(curve.xColumn).arg(curve.yColumn);
    return names;
}

} // namespace

class PlotChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void carried_data();
    void carried();
    void curves();
    void csv();
    void blockFileNames_data();
    void blockFileNames();
};

// The default takes the first column as x, all other columns as y, and the first block. A single
// column serves as both x and y, and an empty table gives a default-constructed choice.
void PlotChoiceTest::defaults()
{
    QCOMPARE(defaultChoice(parseTable(u"s T Sn\n1 2 3\n")),
             choice(QStringLiteral("s"), {QStringLiteral("T"), QStringLiteral("Sn")},
                    {QStringLiteral("block 1")}));
    QCOMPARE(defaultChoice(parseTable(u"1\n2\n")),
             choice(QStringLiteral("column 1"), {QStringLiteral("column 1")}, {QStringLiteral("block 1")}));
    QCOMPARE(defaultChoice(ParsedTable()), PlotChoice());

    // Many blocks: every block up to the curve limit, with as many columns each as fit in it.
    QString text = QStringLiteral("t a b c\n");
    // Twenty blocks with the same four columns. The expected result has exactly defaultCurveLimit
    // blocks with one y column each, so blocks times y columns stays within the limit.
    for (int i = 1; i <= 20; ++i)
        text += QStringLiteral("node %1\n0 1 2 3\n").arg(i);
    const PlotChoice many = defaultChoice(parseTable(text));
    QCOMPARE(many.blocks.size(), defaultCurveLimit);
    QCOMPARE(many.y, QStringList{QStringLiteral("a")});
}

// carriedChoice keeps whatever x, y and block names of the previous choice still exist in the new
// table. If none of them exist, it falls back to that table's defaults.
void PlotChoiceTest::carried_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PlotChoice>("previous");
    QTest::addColumn<PlotChoice>("expected");

    QTest::newRow("same names") << "s T Sn\n1 2 3\n"
                                << choice(QStringLiteral("T"), {QStringLiteral("Sn")},
                                          {QStringLiteral("block 1")})
                                << choice(QStringLiteral("T"), {QStringLiteral("Sn")},
                                          {QStringLiteral("block 1")});
    QTest::newRow("some names gone") << "s T Mb\n1 2 3\n"
                                     << choice(QStringLiteral("T"),
                                               {QStringLiteral("Sn"), QStringLiteral("Mb")},
                                               {QStringLiteral("block 1")})
                                     << choice(QStringLiteral("T"), {QStringLiteral("Mb")},
                                               {QStringLiteral("block 1")});
    QTest::newRow("nothing matches: the defaults")
        << "a b\n1 2\n"
        << choice(QStringLiteral("T"), {QStringLiteral("Sn")}, {QStringLiteral("node 3")})
        << choice(QStringLiteral("a"), {QStringLiteral("b")}, {QStringLiteral("block 1")});
    QTest::newRow("blocks kept by name")
        << "t T\nnode 1\n0 1\nnode 2\n0 1\nnode 3\n0 1\n"
        << choice(QStringLiteral("t"), {QStringLiteral("T")},
                  {QStringLiteral("node 3"), QStringLiteral("node 9")})
        << choice(QStringLiteral("t"), {QStringLiteral("T")}, {QStringLiteral("node 3")});
}

void PlotChoiceTest::carried()
{
    QFETCH(QString, text);
    QFETCH(PlotChoice, previous);
    QFETCH(PlotChoice, expected);
    QCOMPARE(carriedChoice(previous, parseTable(text)), expected);
}

void PlotChoiceTest::curves()
{
    // The line "x T" has another field count, so it starts a third block with a header of its own,
    // named "block 3".
    const ParsedTable table = parseTable(u"t T Sn\nnode 1\n0 1 2\nnode 2\n0 1 2\nx T\n5 6\n");
    QCOMPARE(
        curveNames(table, choice(QStringLiteral("t"), {QStringLiteral("T")}, {QStringLiteral("node 1")})),
        QStringList{QStringLiteral("T 0/1")});
    // With more than one block chosen, each curve name is prefixed by its block. The column
    // indices count within that block.
    QCOMPARE(curveNames(table, choice(QStringLiteral("t"), {QStringLiteral("T"), QStringLiteral("Sn")},
                                      {QStringLiteral("node 1"), QStringLiteral("node 2")})),
             (QStringList{QStringLiteral("node 1: T 0/1"), QStringLiteral("node 1: Sn 0/2"),
                          QStringLiteral("node 2: T 0/1"), QStringLiteral("node 2: Sn 0/2")}));
    // A block without the x column draws nothing; a y column a block lacks is left out of it.
    QCOMPARE(curveNames(table, choice(QStringLiteral("x"), {QStringLiteral("T"), QStringLiteral("Sn")},
                                      {QStringLiteral("node 1"), QStringLiteral("block 3")})),
             QStringList{QStringLiteral("T 0/1")});
    // An empty block list gives no curves, even though x and y match.
    QCOMPARE(curveNames(table, choice(QStringLiteral("t"), {QStringLiteral("T")}, {})), QStringList{});
}

void PlotChoiceTest::csv()
{
    // The quoted header field holds a comma, and nan is one of the values. The blank line ends the
    // first block, and the second block gets its own header.
    const ParsedTable table =
        parseTable(u"time, \"T, top\", Sn\nnode \"1\"\n0 1.5 nan\n0.1 1e-300 -2\n\ntime, Mb\n0 7\n");
    // Rows end in CRLF, a field holding a comma is quoted, and NaN is written as an empty field.
    QCOMPARE(blockCsv(table.blocks[0]), QByteArray("time,\"T, top\",Sn\r\n0,1.5,\r\n0.1,1e-300,-2\r\n"));
    // The table form adds a leading block column and merges column names by name, appending Mb
    // after Sn. A column a block lacks is left empty. The name node "1" is quoted with its quotes
    // doubled.
    QCOMPARE(tableCsv(table), QByteArray("block,time,\"T, top\",Sn,Mb\r\n"
                                         "\"node \"\"1\"\"\",0,1.5,,\r\n"
                                         "\"node \"\"1\"\"\",0.1,1e-300,-2,\r\n"
                                         "block 2,0,,,7\r\n"));
    // Shortest exact numbers: what is read back is what was parsed.
    const ParsedTable precise = parseTable(u"0.1 0.30000000000000004 123456789.123456789\n");
    // Splitting on '\n' leaves the '\r' at the end of the row. The last value needs 17 significant
    // digits to read back as the same double, so it is written as 123456789.12345679.
    QCOMPARE(blockCsv(precise.blocks[0]).split('\n').at(1),
             QByteArray("0.1,0.30000000000000004,123456789.12345679\r"));
}

// The block index is zero-based but written one-based, and ".csv" is added when the chosen name
// has no ending. Slashes and '=' in the block name become '_', while spaces and dots stay, so
// "../" cannot leave the folder.
void PlotChoiceTest::blockFileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "/out/run.csv" << 0 << "node 12"
                           << "/out/run-1-node 12.csv";
    QTest::newRow("no ending") << "/out/run" << 1 << "t = 0.5"
                               << "/out/run-2-t _ 0.5.csv";
    QTest::newRow("a path in the name stays in the folder") << "/out/run.csv" << 2 << "../../etc/passwd"
                                                            << "/out/run-3-.._.._etc_passwd.csv";
    QTest::newRow("no name") << "/out/run.csv" << 3 << "///"
                             << "/out/run-4-___.csv";
}

void PlotChoiceTest::blockFileNames()
{
    QFETCH(QString, chosen);
    QFETCH(int, index);
    QFETCH(QString, block);
    QFETCH(QString, expected);
    QCOMPARE(blockCsvFileName(chosen, index, block), expected);
}

QTEST_MAIN(PlotChoiceTest)
#include "tst_plotchoice.moc"
