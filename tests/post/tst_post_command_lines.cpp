// The command lines of the viewer, the converter and the tabulator, and the small rules behind them.
#include "post/AnimateCommand.h"
#include "post/QuillonConversion.h"
#include "post/ServerAnswer.h"
#include "post/Tabulation.h"

#include <QTest>

using namespace kelvane;

namespace {

// Shorthand for the quoted engine form in expected texts.
QString q(const QString& path)
{
    // Only the text form quotes file paths; the argument lists carry the same paths bare.
    // Expectations for text() wrap them with this, and those for arguments() do not.
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A fixture path in engine form: the slash form with drive letters on Windows, the path itself elsewhere.
QString ep(const char* windowsForm, const char* path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    // On Windows the engine form turns the drive letter into a leading double slash and
    // backslashes into forward slashes. C:\work\run.crs becomes //C/work/run.crs, and the
    // drive-relative D:out\run.mat becomes //D/./out/run.mat.
    return QString::fromUtf8(windowsForm);
#else
    Q_UNUSED(windowsForm);
    // Elsewhere the expected path is the input unchanged, drive letter and backslashes included.
    return QString::fromUtf8(path);
#endif
}

} // namespace

// Data-driven checks of the pure helpers behind the post-processing commands. Each slot named
// X_data fills a table of rows, and the slot X runs once per row, fetching the columns by name.
class PostCommandLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void animate_data();
    void animate();
    void matlab_data();
    void matlab();
    void tabulator_data();
    void tabulator();
    void proposedMatlabName_data();
    void proposedMatlabName();
    void answerFields_data();
    void answerFields();
    void displayForHost_data();
    void displayForHost();
    void tabulationChoicesFollowTheFrame();
    void addSelection_data();
    void addSelection();
};

// Each row gives three things: the control values, the option text exactly as it sits between the
// program and " -in" (every option with its own leading blank), and the same options as separate
// arguments.
void PostCommandLines::animate_data()
{
    QTest::addColumn<ResultsControlsValues>("values");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("optionArguments");

    // Default-constructed values yield no options at all, so the command is only the program, -in
    // and the input path.
    const ResultsControlsValues initial;
    QTest::newRow("initial values") << initial << QString() << QStringList();

    // Setting totals gives -totals, while clearing colour gives +color, so a box that starts
    // checked is written with a plus sign when cleared.
    ResultsControlsValues worked;
    worked.totals = true;
    worked.color = false;
    worked.buoys = {QStringLiteral("3"), QStringLiteral("12")};
    QTest::newRow("totals, no colour, buoys 3 and 12")
        << worked << QStringLiteral(" -totals +color -buoys 3 12")
        << QStringList{QStringLiteral("-totals"), QStringLiteral("+color"), QStringLiteral("-buoys"),
                       QStringLiteral("3"), QStringLiteral("12")};

    // Clearing reference writes +box, and clearing control writes +control. Setting realtime and
    // threeD shows that both plus flags fall between -realtime and -threeD.
    ResultsControlsValues plain;
    plain.reference = false;
    plain.control = false;
    plain.realtime = true;
    plain.threeD = true;
    QTest::newRow("+box and +control between -realtime and -threeD")
        << plain << QStringLiteral(" -realtime +box +control -threeD")
        << QStringList{QStringLiteral("-realtime"), QStringLiteral("+box"), QStringLiteral("+control"),
                       QStringLiteral("-threeD")};

    // Every flag at once fixes the whole order: -totals -global -lbs -realtime +color +box
    // +control -threeD -yz -thick, then the buoy numbers, and only then the anchor numbers.
    // Setting feet adds nothing here, and the repeated buoy 5 appears twice.
    ResultsControlsValues all;
    all.realtime = all.thick = all.global = all.totals = all.pounds = all.feet = all.threeD = all.yz = true;
    all.reference = all.color = all.control = false;
    all.anchors = {QStringLiteral("7")};
    all.buoys = {QStringLiteral("5"), QStringLiteral("5")};
    QTest::newRow("everything: feet adds nothing, buoys before anchors, duplicates kept")
        << all
        << QStringLiteral(" -totals -global -lbs -realtime +color +box +control -threeD -yz -thick -buoys 5 "
                          "5 -anchors 7")
        << QStringList{QStringLiteral("-totals"),   QStringLiteral("-global"),  QStringLiteral("-lbs"),
                       QStringLiteral("-realtime"), QStringLiteral("+color"),   QStringLiteral("+box"),
                       QStringLiteral("+control"),  QStringLiteral("-threeD"),  QStringLiteral("-yz"),
                       QStringLiteral("-thick"),    QStringLiteral("-buoys"),   QStringLiteral("5"),
                       QStringLiteral("5"),         QStringLiteral("-anchors"), QStringLiteral("7")};
}

void PostCommandLines::animate()
{
    QFETCH(ResultsControlsValues, values);
    QFETCH(QString, options);
    QFETCH(QStringList, optionArguments);

    // The program path is passed through untouched on every platform: text() starts with it
    // verbatim and program() returns it. Only the input path is turned into engine form.
    const CommandLine command =
        animateCommand(QStringLiteral("C:\\cable\\animate.exe"), values, QStringLiteral("C:\\work\\run.crs"));
    QCOMPARE(command.text(), QStringLiteral("C:\\cable\\animate.exe") + options + QStringLiteral(" -in ") +
                                 q(ep("//C/work/run.crs", "C:\\work\\run.crs")));
    QCOMPARE(command.program(), QStringLiteral("C:\\cable\\animate.exe"));
    // The arguments are the option tokens, then -in, then the unquoted engine path, in the same
    // order the text uses.
    const QStringList expected =
        optionArguments + QStringList{QStringLiteral("-in"), ep("//C/work/run.crs", "C:\\work\\run.crs")};
    QCOMPARE(command.arguments(), expected);
}

// The converter takes only the four unit and frame transformations, in the order -totals -global
// -lbs -ft. Drawing flags and buoy lists set in the same values are left out.
void PostCommandLines::matlab_data()
{
    QTest::addColumn<ResultsControlsValues>("values");
    QTest::addColumn<QString>("options");

    QTest::newRow("no transformation") << ResultsControlsValues{} << QString();
    ResultsControlsValues all;
    all.totals = all.global = all.pounds = all.feet = true;
    all.realtime = all.threeD = true; // drawing options are not the converter's
    all.buoys = {QStringLiteral("3")};
    QTest::newRow("all four in order") << all << QStringLiteral(" -totals -global -lbs -ft");
    ResultsControlsValues feet;
    feet.feet = true;
    // Unlike the viewer, the converter writes -ft for feet.
    QTest::newRow("feet only") << feet << QStringLiteral(" -ft");
}

void PostCommandLines::matlab()
{
    QFETCH(ResultsControlsValues, values);
    QFETCH(QString, options);

    // The drive-relative output name checks that, on Windows, the engine form puts ./ after the
    // drive letter.
    const CommandLine command =
        quillonCommand(QStringLiteral("/opt/cable/quillon"), values, QStringLiteral("C:\\work\\run.crs"),
                       QStringLiteral("D:out\\run.mat"));
    QCOMPARE(command.text(), QStringLiteral("/opt/cable/quillon") + options + QStringLiteral(" -in ") +
                                 q(ep("//C/work/run.crs", "C:\\work\\run.crs")) + QStringLiteral(" -out ") +
                                 q(ep("//D/./out/run.mat", "D:out\\run.mat")));
    // Splitting the option text on blanks gives the option arguments, because no option contains a
    // blank. Then -in and -out follow, each with its path unquoted.
    const QStringList expected =
        options.split(QLatin1Char(' '), Qt::SkipEmptyParts) +
        QStringList{QStringLiteral("-in"), ep("//C/work/run.crs", "C:\\work\\run.crs"),
                    QStringLiteral("-out"), ep("//D/./out/run.mat", "D:out\\run.mat")};
    QCOMPARE(command.arguments(), expected);
}

// The tail is all the text after the quoted input: the table kind flag, the quoted temporary file,
// and -variables with the symbols and a trailing blank, followed by any options.
void PostCommandLines::tabulator_data()
{
    QTest::addColumn<TabulationOptions>("options");
    QTest::addColumn<QString>("tail");

    // No table kind is set, so -static shows that the static table is the default.
    TabulationOptions worked;
    worked.symbols = {QStringLiteral("T"), QStringLiteral("Sn")};
    QTest::newRow("static T Sn") << worked
                                 << QStringLiteral(" -static ") +
                                        q(ep("//C/TEMP/kvtf101.tm0", "C:\\TEMP\\kvtf101.tm0")) +
                                        QStringLiteral(" -variables T Sn ");

    TabulationOptions time = worked;
    time.table = TabulationOptions::Table::TimeSeries;
    QTest::newRow("time series") << time
                                 << QStringLiteral(" -time ") +
                                        q(ep("//C/TEMP/kvtf101.tm0", "C:\\TEMP\\kvtf101.tm0")) +
                                        QStringLiteral(" -variables T Sn ");

    TabulationOptions snap;
    snap.table = TabulationOptions::Table::Snapshot;
    snap.symbols = {QStringLiteral("Fz"), QStringLiteral("phi")};
    // With options, the blank after the symbols meets each option's own leading blank, giving two
    // blanks before -global. The tabulator order is -global -totals -lbs -ft, not the converter's
    // order.
    snap.global = snap.totals = snap.pounds = snap.feet = true;
    QTest::newRow("snapshot, every option: two blanks before -global")
        << snap
        << QStringLiteral(" -snap ") + q(ep("//C/TEMP/kvtf101.tm0", "C:\\TEMP\\kvtf101.tm0")) +
               QStringLiteral(" -variables Fz phi  -global -totals -lbs -ft");

    TabulationOptions feet = worked;
    // Feet alone still gets the doubled blank, since every row's symbols are followed by a blank.
    feet.feet = true;
    QTest::newRow("feet alone") << feet
                                << QStringLiteral(" -static ") +
                                       q(ep("//C/TEMP/kvtf101.tm0", "C:\\TEMP\\kvtf101.tm0")) +
                                       QStringLiteral(" -variables T Sn  -ft");
}

void PostCommandLines::tabulator()
{
    QFETCH(TabulationOptions, options);
    QFETCH(QString, tail);

    const CommandLine command =
        tabulatorCommand(QStringLiteral("C:\\cable\\tessary.exe"), options,
                         QStringLiteral("C:\\work\\run.crs"), QStringLiteral("C:\\TEMP\\kvtf101.tm0"));
    // Here -in and the input come first and the table options after them, the reverse of the
    // viewer and converter lines.
    QCOMPARE(command.text(), QStringLiteral("C:\\cable\\tessary.exe -in ") +
                                 q(ep("//C/work/run.crs", "C:\\work\\run.crs")) + tail);
    QStringList expected{QStringLiteral("-in"), ep("//C/work/run.crs", "C:\\work\\run.crs")};
    // The tail starts with a blank, so section 1 is the table flag and section 2 the quoted
    // temporary path, which is swapped for the bare engine path. For the static row, section 3
    // onward is "-variables T Sn ", and splitting with SkipEmptyParts drops the trailing and
    // doubled blanks.
    expected << tail.section(QLatin1Char(' '), 1, 1) << ep("//C/TEMP/kvtf101.tm0", "C:\\TEMP\\kvtf101.tm0");
    expected << tail.section(QLatin1Char(' '), 3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(command.arguments(), expected);
}

// The rows trace the choice: a non-empty last name wins; otherwise a result name ending in
// lower-case .crs gets .mat; otherwise a problem name ending in lower-case .cab does; otherwise
// the answer is empty. The extension test is case-sensitive, so .CRS falls through to the problem
// and .Cab gives nothing.
void PostCommandLines::proposedMatlabName_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("last name first") << "/a/last.mat"
                                     << "/r/x.crs"
                                     << "/p/p.cab"
                                     << "/a/last.mat";
    QTest::newRow("result .crs") << ""
                                 << "/r/x.crs"
                                 << "/p/p.cab"
                                 << "/r/x.mat";
    QTest::newRow("result .CRS falls back to the problem") << ""
                                                           << "/r/x.CRS"
                                                           << "/p/p.cab"
                                                           << "/p/p.mat";
    QTest::newRow("no result name: problem .cab") << ""
                                                  << ""
                                                  << "/p/p.cab"
                                                  << "/p/p.mat";
    QTest::newRow("problem .Cab and no result") << ""
                                                << ""
                                                << "/p/p.Cab"
                                                << "";
    // A result with another extension is not used even when present, and the problem's .txt does
    // not qualify either.
    QTest::newRow("problem .txt") << ""
                                  << "/r/x.res"
                                  << "/p/p.txt"
                                  << "";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
    // The name .crs alone counts as a result name and becomes .mat, so the empty problem name is
    // never reached.
    QTest::newRow("the name is just the extension") << ""
                                                    << ".crs"
                                                    << ""
                                                    << ".mat";
}

void PostCommandLines::proposedMatlabName()
{
    QFETCH(QString, last);
    QFETCH(QString, result);
    QFETCH(QString, problem);
    QFETCH(QString, proposed);
    // The namespace prefix is needed because, inside the member, the slot of the same name would
    // hide the free function.
    QCOMPARE(kelvane::proposedMatlabName(last, result, problem), proposed);
}

// Fields split at commas and at line ends, whether CR LF or a bare LF. A final line end, or no
// bytes at all, adds no field, while a trailing comma adds an empty one. Quotes let commas and
// blanks through, and an unclosed quote runs to the end of the input. Text between a closing quote
// and the next comma is dropped, blanks before a field are dropped, and case is kept.
void PostCommandLines::answerFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("up") << QByteArray("up\r\n") << QStringList{QStringLiteral("up")};
    QTest::newRow("down, quoted message with commas")
        << QByteArray("down,\"no server, sorry, really\"\r\n")
        << QStringList{QStringLiteral("down"), QStringLiteral("no server, sorry, really")};
    QTest::newRow("UP is kept as written") << QByteArray("UP\r\n") << QStringList{QStringLiteral("UP")};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("down alone") << QByteArray("down\r\n") << QStringList{QStringLiteral("down")};
    QTest::newRow("leading blanks") << QByteArray("   down,   \"  kept inside\"")
                                    << QStringList{QStringLiteral("down"), QStringLiteral("  kept inside")};
    // The blank inside an unquoted field is kept; only leading blanks go.
    QTest::newRow("fields across CR LF lines")
        << QByteArray("down\r\nunquoted message\r\n")
        << QStringList{QStringLiteral("down"), QStringLiteral("unquoted message")};
    QTest::newRow("LF line ends") << QByteArray("down\nplain,more\n")
                                  << QStringList{QStringLiteral("down"), QStringLiteral("plain"),
                                                 QStringLiteral("more")};
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("down,\"open, text")
        << QStringList{QStringLiteral("down"), QStringLiteral("open, text")};
    QTest::newRow("text after the closing quote is dropped")
        << QByteArray("down,\"a\"b,c")
        << QStringList{QStringLiteral("down"), QStringLiteral("a"), QStringLiteral("c")};
    QTest::newRow("empty second field")
        << QByteArray("down,") << QStringList{QStringLiteral("down"), QStringLiteral("")};
    // The byte 0xE9 is read as Latin-1, giving é.
    QTest::newRow("Latin-1 message") << QByteArray("down,\"caf\xe9\"")
                                     << QStringList{QStringLiteral("down"), QStringLiteral("caf\u00e9")};
}

void PostCommandLines::answerFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    // The prefix is needed so the call reaches the free function rather than this slot.
    QCOMPARE(kelvane::answerFields(bytes), fields);
}

// The host name is trimmed and lower-cased, then :0.0 is appended. The name default in any case,
// an empty name or blanks alone all give an empty display.
void PostCommandLines::displayForHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("display");

    QTest::newRow("MyHost with a trailing blank") << "MyHost "
                                                  << "myhost:0.0";
    QTest::newRow("default") << "default"
                             << "";
    QTest::newRow("DEFAULT") << "DEFAULT"
                             << "";
    QTest::newRow("no host name") << ""
                                  << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("dotted name") << " Box.Example.ORG"
                                 << "box.example.org:0.0";
}

void PostCommandLines::displayForHost()
{
    QFETCH(QString, host);
    QFETCH(QString, display);
    QCOMPARE(kelvane::displayForHost(host), display);
}

void PostCommandLines::tabulationChoicesFollowTheFrame()
{
    // Both calls give 18 entries, and the two lists differ only in entries 4 to 12.
    const QStringList local = tabulationChoices(true);
    const QStringList global = tabulationChoices(false);
    QCOMPARE(local.size(), 18);
    QCOMPARE(global.size(), 18);
    // Entry i matches in both lists exactly when i is below 4 or above 12.
    for (int i = 0; i < 18; ++i)
        QCOMPARE(local.at(i) == global.at(i), i < 4 || i > 12);
    QCOMPARE(local.at(4), QStringLiteral("T - tension"));
    QCOMPARE(global.at(12), QStringLiteral("My - moment about y axis"));
    // choiceSymbol takes the text before the first dash with blanks around it, so "a - b - c"
    // gives "a". A dash without those blanks, as in "no dash-here", is not a separator, so the
    // whole text comes back.
    QCOMPARE(choiceSymbol(local.at(13)), QStringLiteral("phi"));
    QCOMPARE(choiceSymbol(QStringLiteral("no dash-here")), QStringLiteral("no dash-here"));
    QCOMPARE(choiceSymbol(QStringLiteral("a - b - c")), QStringLiteral("a"));
}

// A new symbol goes in before the selected row, or at the end when the selection is -1. A symbol
// already in the list is refused whatever the selection: the list stays as it was and the call
// returns false.
void PostCommandLines::addSelection_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("changed");

    QTest::newRow("append") << QStringList{QStringLiteral("T")} << "Sn" << -1
                            << QStringList{QStringLiteral("T"), QStringLiteral("Sn")} << true;
    QTest::newRow("duplicate refused") << QStringList{QStringLiteral("T"), QStringLiteral("Sn")} << "T" << -1
                                       << QStringList{QStringLiteral("T"), QStringLiteral("Sn")} << false;
    QTest::newRow("duplicate refused with a selection")
        << QStringList{QStringLiteral("T"), QStringLiteral("Sn")} << "Sn" << 0
        << QStringList{QStringLiteral("T"), QStringLiteral("Sn")} << false;
    QTest::newRow("insert before the selected entry")
        << QStringList{QStringLiteral("T"), QStringLiteral("Sn")} << "Mb" << 1
        << QStringList{QStringLiteral("T"), QStringLiteral("Mb"), QStringLiteral("Sn")} << true;
    QTest::newRow("insert at the top") << QStringList{QStringLiteral("T")} << "s" << 0
                                       << QStringList{QStringLiteral("s"), QStringLiteral("T")} << true;
    QTest::newRow("into an empty list")
        << QStringList{} << "z" << -1 << QStringList{QStringLiteral("z")} << true;
}

void PostCommandLines::addSelection()
{
    QFETCH(QStringList, before);
    QFETCH(QString, symbol);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);
    // The list is changed in place, so the fetched before list is compared with after once the
    // call returns.
    QCOMPARE(kelvane::addSelection(before, symbol, selected), changed);
    QCOMPARE(before, after);
}

QTEST_GUILESS_MAIN(PostCommandLines)
#include "tst_post_command_lines.moc"
