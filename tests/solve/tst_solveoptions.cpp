// The engine's option text built from the Solution Control choices, and the checks it must pass.
#include "solve/SolveOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace kelvane;

// Registering std::function as a metatype lets each data row carry a change to apply to the
// choices; without it, addColumn<Change> and QFETCH cannot store it.
Q_DECLARE_METATYPE(std::function<void(kelvane::SolveChoices&)>)

class TestSolveOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs some text with whether readsAsNumber should accept it. A point may lead or
    // trail a digit but cannot stand alone.
    void readsAsNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("integer") << "12" << true;
        QTest::newRow("decimal") << "0.5" << true;
        QTest::newRow("leading point") << ".25" << true;
        QTest::newRow("trailing point") << "2." << true;
        // Surrounding blanks, a sign and an exponent are all accepted here, while a blank inside
        // the number (the "blank inside" row) is refused.
        QTest::newRow("pasted blanks and sign") << " -1.5e3 " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("lone point") << "." << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("letters") << "1a" << false;
        QTest::newRow("blank inside") << "1 2" << false;
        QTest::newRow("infinity") << "inf" << false;
    }
    void readsAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(kelvane::readsAsNumber(text), number);
    }

    // Each row gives a change applied to default SolveChoices, the fragment text expected and the
    // error expected; the text is compared only when the error is empty.
    void fragments_data()
    {
        using Change = std::function<void(SolveChoices&)>;
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        // The default choices give just " -static", with the leading blank that every fragment
        // carries.
        QTest::newRow("initial state") << Change([](SolveChoices&) {}) << " -static"
                                       << "";
        // Each output variable turned off gives a "+" flag, emitted in the fixed order motion,
        // vel, moment, euler, force, whatever order the fields were set in.
        QTest::newRow("3D, every variable off") << Change([](SolveChoices& c) {
            c.threeD = true;
            c.motion = c.velocity = c.force = c.moment = c.euler = false;
        }) << " -static +twoD +motion +vel +moment +euler +force"
                                                << "";
        // Dynamic mode drops -static, and turning off the preprocessor (cpp) adds nothing to the
        // engine's options.
        QTest::newRow("second worked example") << Change([](SolveChoices& c) {
            c.threeD = true;
            c.mode = SolveMode::Dynamic;
            c.velocity = false;
            c.sample = QStringLiteral("0.5");
            c.nodes = {QStringLiteral("1"), QStringLiteral("25")};
            c.first = true;
            c.cpp = false;
        }) << " +twoD +vel -sample 0.5 -nodes 1 25 -first"
                                               << "";
        // The " " is never compared, because this row expects an error.
        QTest::newRow("dynamic with both steps at 0.0")
            << Change([](SolveChoices& c) { c.mode = SolveMode::Dynamic; }) << " "
            << "no dynamic output options were selected";
        QTest::newRow("sample without nodes, static")
            << Change([](SolveChoices& c) { c.sample = QStringLiteral("2"); }) << " -static -sample 2"
            << "cannot create time series output without node list";
        // Last alone counts as a node selection, so a sample step with an empty node list raises
        // no error here.
        QTest::newRow("only Last is a node selection") << Change([](SolveChoices& c) {
            c.sample = QStringLiteral(".25");
            c.last = true;
        }) << " -static -sample .25 -last"
                                                       << "";
        // Without a sample step, the node list is left out of the text and raises no error.
        QTest::newRow("nodes without a sample step") << Change([](SolveChoices& c) {
            c.mode = SolveMode::Dynamic;
            c.snap = QStringLiteral("1");
            c.nodes = {QStringLiteral("3")};
        }) << " -snap_dt 1"
                                                     << "";
        // A lone point fails readsAsNumber and a null snap is empty, so neither step emits
        // anything.
        QTest::newRow("malformed steps give nothing") << Change([](SolveChoices& c) {
            c.sample = QStringLiteral(".");
            c.snap = QString();
        }) << " -static"
                                                      << "";
        // Node groups come out as first, last, connectors, terminals, with -auto after them,
        // regardless of assignment order.
        QTest::newRow("every node group, in order") << Change([](SolveChoices& c) {
            c.terminals = c.connectors = c.last = c.first = true;
            c.autoSolve = true;
        }) << " -static -first -last -connectors -terminals -auto"
                                                    << "";
        QTest::newRow("load without a file") << Change([](SolveChoices& c) {
            c.mode = SolveMode::Load;
            c.snap = QStringLiteral("1.0");
        }) << " -snap_dt 1.0"
                                             << "must specify a file to load static solution from";
        // The missing file is reported even though no output step is set; "\r" separates the
        // message from the path.
        QTest::newRow("load of a missing file comes before the output check")
            << Change([](SolveChoices& c) {
                   c.mode = SolveMode::Load;
                   c.loadFile = QStringLiteral("/no/such/moor.crs");
               })
            << ""
            << "could not read static solution from\r/no/such/moor.crs";
    }
    void fragments()
    {
        QFETCH(std::function<void(SolveChoices&)>, change);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        SolveChoices choices;
        // Every row starts from fresh default choices, so no change leaks between rows.
        change(choices);
        const SolveOptions options = buildSolveOptions(choices);
        QCOMPARE(options.error, error);
        if (error.isEmpty())
            QCOMPARE(options.fragments.text(), expected);
    }

    // The third worked example: dynamics from a stored static solution, AutoSolve ticked.
    void loadFragmentInEngineForm()
    {
        QTemporaryDir dir;
        // A blank in the name checks that text() quotes the path.
        const QString file = dir.filePath(QStringLiteral("moor run.crs"));
        // The unnamed QFile creates an empty file and closes it at the end of the statement, so
        // the load check finds a readable file.
        QFile(file).open(QIODevice::WriteOnly);
        SolveChoices c;
        c.mode = SolveMode::Load;
        c.loadFile = file;
        c.snap = QStringLiteral("1.0");
        c.autoSolve = true;
        const SolveOptions options = buildSolveOptions(c);
        QCOMPARE(options.error, QString());
        QCOMPARE(options.fragments.text(),
                 QStringLiteral(" -snap_dt 1.0 -load \"") + file + QStringLiteral("\" -auto"));
        // arguments() gives the path as one unquoted element, whereas text() wraps it in quotes.
        QCOMPARE(options.fragments.arguments(),
                 (QStringList{QStringLiteral("-snap_dt"), QStringLiteral("1.0"), QStringLiteral("-load"),
                              file, QStringLiteral("-auto")}));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because Q_OBJECT sits in a .cpp file.
QTEST_MAIN(TestSolveOptions)
#include "tst_solveoptions.moc"
