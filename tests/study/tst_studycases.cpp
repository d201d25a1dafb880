// Making a study's cases: the parameters a problem defines, the values the user gives, how they combine,
// and case files that differ from the problem in the values alone.
#include "core/SafeFile.h"
#include "study/ParameterValues.h"
#include "study/ProblemParameters.h"
#include "study/StudyCases.h"
#include "study/StudyDefinition.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using namespace Qt::StringLiterals;

namespace {

// Lets data rows pass plain text to findParameters.
QList<ProblemParameter> parametersOf(const char* text)
{
    return findParameters(QByteArray(text));
}

// Renders each parameter as NAME=value, with the value as written in the problem (0x1F stays
// 0x1F), so a whole list compares as one QStringList.
QStringList namesAndValues(const QList<ProblemParameter>& parameters)
{
    QStringList result;
    for (const ProblemParameter& p : parameters)
        result << p.name + u'=' + p.value;
    return result;
}

QList<ParameterChoice> choices(std::initializer_list<ParameterChoice> list)
{
    return QList<ParameterChoice>(list);
}

// Joins each case's values in parameter order, e.g. {"100", "0.5"} becomes "100 0.5".
QStringList joined(const QList<QStringList>& cases)
{
    QStringList result;
    for (const QStringList& c : cases)
        result << c.join(u' ');
    return result;
}

// The combination rows rely on DEPTH 150 and CURRENT 0.6 as the values an unvaried parameter
// keeps.
constexpr char twoParameters[] = "#define DEPTH 150\r\n#define CURRENT 0.6\r\ndepth = DEPTH\r\n";

} // namespace

class TestStudyCases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty expected list means the text must be refused; values() checks that an error is set
    // exactly when nothing is returned.
    void values_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // empty: refused
        const auto list = int(ValueKind::List), range = int(ValueKind::Range),
                   points = int(ValueKind::Points);
        // List entries are split at commas or blanks and kept as typed, so "150.0" is not turned
        // into "150".
        QTest::newRow("list as typed")
            << list << "100, 150.0,2e2" << QStringList{u"100"_s, u"150.0"_s, u"2e2"_s};
        QTest::newRow("list with a word") << list << "100, deep" << QStringList();
        QTest::newRow("integer range")
            << range << "100:25:200" << QStringList{u"100"_s, u"125"_s, u"150"_s, u"175"_s, u"200"_s};
        // Adding 0.1 six times does not give exactly 0.7 in binary floating point, yet the end
        // must still be reached and each value printed as 0.3 rather than with rounding noise.
        QTest::newRow("tenths reach the end")
            << range << "0.1:0.1:0.7"
            << QStringList{u"0.1"_s, u"0.2"_s, u"0.3"_s, u"0.4"_s, u"0.5"_s, u"0.6"_s, u"0.7"_s};
        // From 1 in steps of 0.3, the next value after 1.9 would be 2.2, past the end, so 2 itself
        // is not a value.
        QTest::newRow("step past the end stops short")
            << range << "1:0.3:2" << QStringList{u"1"_s, u"1.3"_s, u"1.6"_s, u"1.9"_s};
        QTest::newRow("downwards") << range << "1:-0.25:0.5" << QStringList{u"1"_s, u"0.75"_s, u"0.5"_s};
        // Summing tenths from -0.2 leaves a tiny residue near zero that must print as "0".
        QTest::newRow("through zero")
            << range << "-0.2:0.1:0.1" << QStringList{u"-0.2"_s, u"-0.1"_s, u"0"_s, u"0.1"_s};
        QTest::newRow("exponents") << range << "1e3:5e2:2e3" << QStringList{u"1000"_s, u"1500"_s, u"2000"_s};
        QTest::newRow("zero step") << range << "1:0:2" << QStringList();
        QTest::newRow("step away from the end") << range << "1:-1:2" << QStringList();
        QTest::newRow("two numbers") << range << "1:2" << QStringList();
        // Each part is valid, but a billion values is refused for its count alone.
        QTest::newRow("far too many") << range << "0:1:1e9" << QStringList();
        QTest::newRow("hexadecimal list as typed")
            << list << "0x1F 0X20,-0xa" << QStringList{u"0x1F"_s, u"0X20"_s, u"-0xa"_s};
        // Computed range values print in decimal, so 0x10 in steps of 8 gives 16, 24, 32.
        QTest::newRow("hexadecimal range")
            << range << "0x10:8:0x20" << QStringList{u"16"_s, u"24"_s, u"32"_s};
        // Points keep the typed start and end and compute only the interior ones: (0 + 16) / 2
        // gives 8.
        QTest::newRow("hexadecimal points")
            << points << "0x0, 0x10, 3" << QStringList{u"0x0"_s, u"8"_s, u"0x10"_s};
        // Points are start, end and count: 5 points from 100 to 200 are spaced (200 - 100) / 4 =
        // 25 apart.
        QTest::newRow("points") << points << "100, 200, 5"
                                << QStringList{u"100"_s, u"125"_s, u"150"_s, u"175"_s, u"200"_s};
        // Interior values are printed to 12 significant digits, so 1/3 appears as 0.333333333333.
        QTest::newRow("points of thirds")
            << points << "0, 1, 4" << QStringList{u"0"_s, u"0.333333333333"_s, u"0.666666666667"_s, u"1"_s};
        QTest::newRow("one point") << points << "3, 9, 1" << QStringList{u"3"_s};
        QTest::newRow("no count") << points << "3, 9" << QStringList();
        QTest::newRow("empty") << list << "  " << QStringList();
    }
    void values()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QString error;
        QCOMPARE(expandValues(ValueKind(kind), text, &error), expected);
        QCOMPARE(error.isEmpty(), !expected.isEmpty());
    }

    // Each row lists the parameters in the order the problem defines them.
    void parameters_data()
    {
        QTest::addColumn<QByteArray>("problem");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << QByteArray(twoParameters) << QStringList{u"DEPTH=150"_s, u"CURRENT=0.6"_s};
        // Blanks may stand before and after the #, names may hold digits and underscores, and
        // values may be negative or carry an exponent.
        QTest::newRow("names with digits and blanks") << QByteArray("  #  define L2_0 1.5e3\n#define X9 -4\n")
                                                      << QStringList{u"L2_0=1.5e3"_s, u"X9=-4"_s};
        // Only a single number counts as a value. A word, an expression, a missing value, two
        // numbers, a bare 0x, a bad hexadecimal digit and a suffix are all left out.
        QTest::newRow("not numbers")
            << QByteArray("#define A steel\n#define B 1+2\n#define C\n#define D 2 3\n#define E 0x\n"
                          "#define F 0x1G\n#define G 1.5f\n")
            << QStringList();
        QTest::newRow("hexadecimal") << QByteArray("#define MASK 0x1F\n#define N -0XaB // bits\n")
                                     << QStringList{u"MASK=0x1F"_s, u"N=-0XaB"_s};
        // A UTF-8 byte-order mark is skipped, so the first line still counts as a definition.
        QTest::newRow("after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF#define A 1\r\n") << QStringList{u"A=1"_s};
        // Macros with arguments and values in parentheses are not parameters.
        QTest::newRow("a macro with arguments")
            << QByteArray("#define F(x) 3\n#define G (4)\n") << QStringList();
        QTest::newRow("comments the preprocessor removes after the value")
            << QByteArray("#define A 1 // m\n#define B 2/* m */\n") << QStringList{u"A=1"_s, u"B=2"_s};
        // A ! comment is not removed by the preprocessor, so "1 ! metres" is not a number.
        QTest::newRow("a problem comment after the value is part of it")
            << QByteArray("#define A 1 ! metres\n") << QStringList();
        QTest::newRow("in a problem comment")
            << QByteArray("! #define A 1\n#define B 2\n") << QStringList{u"B=2"_s};
        // B's line begins with the end of the comment, so its #define does not start the line and
        // is not taken.
        QTest::newRow("in a block comment")
            << QByteArray("/* old values\n#define A 1\n*/ #define B 2\n#define C 3\n")
            << QStringList{u"C=3"_s};
        QTest::newRow("a comment mark in quotes opens nothing")
            << QByteArray("title = \"a /* b\"\n#define A 1\n") << QStringList{u"A=1"_s};
        QTest::newRow("a line comment hides a block comment")
            << QByteArray("// see /* below\n#define A 1\n") << QStringList{u"A=1"_s};
        // The backslash joins the next line to LONG's definition, so A is not a definition of its
        // own and LONG's value is not a number.
        QTest::newRow("continued line")
            << QByteArray("#define LONG \\\n#define A 1\n#define B 2\n") << QStringList{u"B=2"_s};
        // The #if is decided with DEPTH's value, 150 > 100, so only DEEP 1 is kept.
        QTest::newRow("used in an #if")
            << QByteArray(
                   "#define DEPTH 150\n#if DEPTH > 100\n#define DEEP 1\n#else\n#define DEEP 0\n#endif\n")
            << QStringList{u"DEPTH=150"_s, u"DEEP=1"_s};
        // Everything inside an #if 0, nested conditionals and their #else included, is skipped;
        // the outer #else is active.
        QTest::newRow("inactive code")
            << QByteArray("#if 0\n#define A 1\n#if X\n#define B 2\n#else\n#define C 3\n#endif\n"
                          "#define D 4\n#else\n#define E 5\n#endif\n#define F 6\n")
            << QStringList{u"E=5"_s, u"F=6"_s};
        // Once a branch is certainly taken, the later #elif and #else are inactive even when their
        // conditions are unknown.
        QTest::newRow("branches after a kept one")
            << QByteArray("#if 1 // new\n#define A 1\n#elif X\n#define B 2\n#else\n#define C 3\n#endif\n")
            << QStringList{u"A=1"_s};
        // A condition on an unknown name keeps its branch (A), and the chain still goes on to
        // #elif 0x1, which is true (C). D's #else is dropped because a branch was certainly taken.
        QTest::newRow("elif chains")
            << QByteArray("#ifdef X\n#define A 1\n#elif 0\n#define B 2\n#elif 0x1\n#define C 3\n#else\n"
                          "#define D 4\n#endif\n")
            << QStringList{u"A=1"_s, u"C=3"_s};
        // An #if 0 inside a comment opens nothing, and 0 || X cannot be decided, so B is kept.
        QTest::newRow("an #if 0 in a comment or with a condition")
            << QByteArray("/*\n#if 0\n*/\n#define A 1\n#if 0 || X\n#define B 2\n#endif\n")
            << QStringList{u"A=1"_s, u"B=2"_s};
        QTest::newRow("stray #endif and #else")
            << QByteArray("#endif\n#else\n#define A 1\n") << QStringList{u"A=1"_s};
        // #undef and #include are ignored, "#defineX" is no definition, and tabs separate like
        // blanks.
        QTest::newRow("undefine and other directives")
            << QByteArray("#undef A\n#include \"x.cab\"\n#defineX 1\n#define\tT\t7\n")
            << QStringList{u"T=7"_s};
    }
    void parameters()
    {
        QFETCH(QByteArray, problem);
        QFETCH(QStringList, expected);
        QCOMPARE(namesAndValues(findParameters(problem)), expected);
    }

    void caseChangesOnlyTheValues()
    {
        // Latin-1 text, CR LF and LF mixed, a name defined in both branches of an #if, no line end at the
        // end.
        const QByteArray problem(
            "! D\xE9p\xF4t\r\n#if DEEP\r\n#define DEPTH 150 // m\r\n#else\n#define DEPTH  80\n"
            "#endif\r\n#define CURRENT .6\r\ndepth = DEPTH");
        const QList<ProblemParameter> parameters = findParameters(problem);
        QCOMPARE(namesAndValues(parameters), (QStringList{u"DEPTH=150"_s, u"CURRENT=.6"_s}));
        QCOMPARE(parameters[0].line, 3);
        const CaseWriter writer(problem, parameters);
        QCOMPARE(
            writer.caseBytes({u"1000.5"_s, u"1"_s}),
            QByteArray(
                "! D\xE9p\xF4t\r\n#if DEEP\r\n#define DEPTH 1000.5 // m\r\n#else\n#define DEPTH  1000.5\n"
                "#endif\r\n#define CURRENT 1\r\ndepth = DEPTH"));
        // Writing the problem's own values still changes the #else definition from 80 to 150,
        // because every definition of a name takes the case's single value.
        QCOMPARE(writer.caseBytes({u"150"_s, u".6"_s}),
                 QByteArray(problem).replace("DEPTH  80", "DEPTH  150"));
    }

    void hexadecimalAndInactiveDefinitions()
    {
        // The inactive definition of the same name keeps its value; hexadecimal values are compared by
        // number and written as given.
        const QByteArray problem("#if 0\r\n#define MASK 7\r\n#endif\r\n#define MASK 0x1F\r\n");
        const QList<ProblemParameter> parameters = findParameters(problem);
        QCOMPARE(namesAndValues(parameters), QStringList{u"MASK=0x1F"_s});
        QCOMPARE(parameters[0].line, 4);
        const StudyCases cases = makeCases(parameters, {{u"MASK"_s, ValueKind::List, u"31, 0x20, 0x1f"_s}},
                                           Combination::OneAtATime);
        QCOMPARE(joined(cases.cases), (QStringList{u"0x1F"_s, u"0x20"_s}));
        QCOMPARE(CaseWriter(problem, parameters).caseBytes({u"0x20"_s}),
                 QByteArray("#if 0\r\n#define MASK 7\r\n#endif\r\n#define MASK 0x20\r\n"));
    }

    void combinations_data()
    {
        QTest::addColumn<QList<ParameterChoice>>("given");
        QTest::addColumn<int>("combination");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");
        const auto grid = int(Combination::Grid), one = int(Combination::OneAtATime),
                   paired = int(Combination::Paired);
        // In a grid the last parameter changes fastest: 2 depths times 3 currents give 6 cases.
        QTest::newRow("grid, last parameter fastest")
            << choices({{u"DEPTH"_s, ValueKind::List, u"100, 200"_s},
                        {u"CURRENT"_s, ValueKind::Range, u"0.5:0.25:1"_s}})
            << grid
            << QStringList{u"100 0.5"_s, u"100 0.75"_s, u"100 1"_s, u"200 0.5"_s, u"200 0.75"_s, u"200 1"_s}
            << QString();
        // CURRENT is the only parameter varied, so DEPTH keeps the problem's 150 in every case.
        QTest::newRow("grid of one parameter keeps the other's own value")
            << choices({{u"CURRENT"_s, ValueKind::List, u"1, 2"_s}}) << grid
            << QStringList{u"150 1"_s, u"150 2"_s} << QString();
        // With no parameter varied there is a single case that carries the problem's own values.
        QTest::newRow("nothing varied is the problem itself")
            << choices({}) << grid << QStringList{u"150 0.6"_s} << QString();
        // One at a time starts with the problem's own values, then varies each parameter alone.
        // 150.0 and 0.6 equal the own values and are dropped, so the cases are 1 + 2 + 1 = 4.
        QTest::newRow("one at a time around the own values")
            << choices({{u"DEPTH"_s, ValueKind::List, u"100, 150.0, 200"_s},
                        {u"CURRENT"_s, ValueKind::List, u"0.6, 1"_s}})
            << one << QStringList{u"150 0.6"_s, u"100 0.6"_s, u"200 0.6"_s, u"150 1"_s} << QString();
        // Paired cases take the n-th value of every parameter: points 100, 150, 200 against 1, 2,
        // 3.
        QTest::newRow("paired") << choices({{u"DEPTH"_s, ValueKind::Points, u"100, 200, 3"_s},
                                            {u"CURRENT"_s, ValueKind::List, u"1 2 3"_s}})
                                << paired << QStringList{u"100 1"_s, u"150 2"_s, u"200 3"_s} << QString();
        QTest::newRow("paired of unequal lengths")
            << choices({{u"DEPTH"_s, ValueKind::List, u"100, 200"_s},
                        {u"CURRENT"_s, ValueKind::List, u"1 2 3"_s}})
            << paired << QStringList() << "paired values need lists of the same length";
        QTest::newRow("a bad entry names its parameter")
            << choices({{u"CURRENT"_s, ValueKind::Range, u"1:0:2"_s}}) << grid << QStringList()
            << "CURRENT: the step of a range may not be 0";
        QTest::newRow("a parameter the problem lacks")
            << choices({{u"SPEED"_s, ValueKind::List, u"1"_s}}) << grid << QStringList()
            << "the problem defines no parameter SPEED";
        // 1000 times 1000 is a million cases, above the 100000 limit; countCases must report this
        // too.
        QTest::newRow("a grid too large is refused before it is made")
            << choices({{u"DEPTH"_s, ValueKind::Range, u"1:1:1000"_s},
                        {u"CURRENT"_s, ValueKind::Range, u"1:1:1000"_s}})
            << grid << QStringList() << "the study would have more than 100000 cases";
    }
    // names always holds every parameter of the problem in its order, whichever ones were varied.
    void combinations()
    {
        QFETCH(QList<ParameterChoice>, given);
        QFETCH(int, combination);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        const QList<ProblemParameter> parameters = parametersOf(twoParameters);
        const StudyCases cases = makeCases(parameters, given, Combination(combination));
        QCOMPARE(cases.names, (QStringList{u"DEPTH"_s, u"CURRENT"_s}));
        QCOMPARE(joined(cases.cases), expected);
        QCOMPARE(cases.error, error);
        QString countError;
        const qsizetype counted = countCases(parameters, given, Combination(combination), &countError);
        // The count is compared with the cases made for grid and paired only; for one at a time
        // only the error is checked.
        if (combination != int(Combination::OneAtATime))
            QCOMPARE(counted, expected.size());
        QCOMPARE(countError, error);
    }

    // writeCaseFiles returns how many files it wrote.
    void caseFilesAreRewrittenOnlyWhenTheyChange()
    {
        QTemporaryDir dir;
        const QString problem = dir.filePath(QStringLiteral("mooring.cab"));
        const QByteArray bytes(twoParameters);
        const QList<ProblemParameter> parameters = findParameters(bytes);
        const CaseWriter writer(bytes, parameters);
        const QString folder = defaultStudyFolder(problem);
        QVERIFY(QDir().mkpath(folder));
        QStringList files;
        for (int c = 0; c < 12; ++c)
            files << caseFileName(folder, problem, c, 12);
        // The case number is padded to the width of the case total: 12 cases give two digits, so
        // the first file is 01.
        QCOMPARE(QFileInfo(files.first()).fileName(), QStringLiteral("mooring-01.cab"));
        QCOMPARE(QFileInfo(files.last()).fileName(), QStringLiteral("mooring-12.cab"));
        QList<QStringList> cases;
        for (int c = 0; c < 12; ++c)
            cases << QStringList{QString::number(100 + c), u"0.6"_s};
        QCOMPARE(writeCaseFiles(writer, files, cases), 12);
        QCOMPARE(readRegularFile(files[3]),
                 QByteArray("#define DEPTH 103\r\n#define CURRENT 0.6\r\ndepth = DEPTH\r\n"));

        // Case 1 has a result, case 2 a result and a log; case 2 changes and loses both.
        for (const QString& name : {u"mooring-01.crs"_s, u"mooring-02.crs"_s, u"mooring-02.log"_s})
            test::writeBytes(QDir(folder).filePath(name), "r");
        cases[1][1] = QStringLiteral("0.9");
        // Only case 2 differs, so one file is written. That case's result and log are removed
        // while case 1 keeps its result.
        QCOMPARE(writeCaseFiles(writer, files, cases), 1);
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(u"mooring-01.crs"_s)));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(u"mooring-02.crs"_s)));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(u"mooring-02.log"_s)));
    }

    // The problem path is written relative to the study folder, so /work/p/mooring.cab becomes
    // ../mooring.cab from /work/p/mooring-study.
    void studyFileRoundTrip()
    {
        StudyDefinition study;
        study.problem = QStringLiteral("/work/p/mooring.cab");
        study.combination = Combination::OneAtATime;
        study.choices = {{u"DEPTH"_s, ValueKind::Range, u"100:25:200"_s},
                         {u"CURRENT"_s, ValueKind::Points, u"0.5, 1, 3"_s}};
        study.tabulation.table = TabulationOptions::Table::TimeSeries;
        study.tabulation.global = true;
        study.tabulation.feet = true;
        study.tabulation.symbols = {u"Fz"_s, u"Fx"_s};
        study.figures = {{Statistic::MaxAbs, u"Fz"_s, 0}, {Statistic::Last, u"Fx"_s, 2}};
        const QByteArray text = writeStudyText(study, QStringLiteral("/work/p/mooring-study"));
        QVERIFY(text.contains("problem = ../mooring.cab\r\n"));
        QVERIFY(text.contains("values DEPTH = range 100:25:200\r\n"));
        QVERIFY(text.contains("figure = last Fx block 2\r\n"));
        StudyDefinition read;
        QCOMPARE(readStudyText(text, QStringLiteral("/work/p/mooring-study"), read), QString());
        QVERIFY(read == study);
        QCOMPARE(read.figures[1].caption(), QStringLiteral("last Fx (block 2)"));
    }

    // Errors count lines from 1 and quote the line that was not understood.
    void badStudyFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "the study names no problem file";
        QTest::newRow("binary") << QByteArray("\x00\x01\xff", 3)
                                << "this is not a study file: it holds binary data";
        QTest::newRow("unknown key") << QByteArray("problem = a.cab\nspeed = 3\n")
                                     << "line 2 of the study is not understood: speed = 3";
        QTest::newRow("bad kind") << QByteArray("problem = a.cab\nvalues D = many 1\n")
                                  << "line 2 of the study is not understood: values D = many 1";
        // An explicit block 0 in a figure line is refused.
        QTest::newRow("bad figure") << QByteArray("problem = a.cab\nfigure = max T block 0\n")
                                    << "line 2 of the study is not understood: figure = max T block 0";
    }
    // A failed read must leave the definition untouched, so the problem set beforehand is still
    // there.
    void badStudyFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        StudyDefinition study;
        study.problem = QStringLiteral("kept");
        QCOMPARE(readStudyText(text, QStringLiteral("/s"), study), error);
        QCOMPARE(study.problem, QStringLiteral("kept"));
    }
};

// No window is made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestStudyCases)
#include "tst_studycases.moc"
