// A study run end to end with the stand-in engine and tabulator: the cases solve as a batch, each result is
// tabulated and reduced to its figures, and a study opened again knows which cases are done.
#include "StudyFixture.h"
#include "core/SafeFile.h"
#include "plot/PlotPane.h"
#include "study/Study.h"
#include "study/StudySummary.h"
#include "study/StudyWindow.h"
#include "study/SummaryWindow.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

using namespace kelvane;
using namespace Qt::StringLiterals;
using namespace kelvane::test;

class TestStudy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Twelve cases, each solved and tabulated; the stand-in tabulator's numbers follow the case's DEPTH (a)
    // and CURRENT (b): block j, node i holds j * (a + k b) * (i - 4) in the k-th variable.
    void twelveCasesFigureByFigure()
    {
        StudyFixture f;
        Study study(f.settings, f.dialogs, f.names);
        QVERIFY(study.openProblem(f.problem));
        study.setDefinition(StudyFixture::grid(f.problem));
        QCOMPARE(study.caseCount(), 12);
        QVERIFY(StudyFixture::runAndWait(study));
        QCOMPARE(f.dialogs.messages(), QStringList());

        const StudySummary& summary = study.summary();
        for (int c = 0; c < 12; ++c) {
            QCOMPARE(study.state(c), CaseState::Done);
            const double a = study.cases().cases[c][0].toDouble();
            const double b = study.cases().cases[c][1].toDouble();
            const double t = a + b, sn = a + 2 * b;
            const QList<double> expected{2 * t, -6 * t, 6 * std::abs(sn), -1.5 * t, sn, -3 * t};
            const QList<double> figures = summary.figuresOf(c);
            QCOMPARE(figures.size(), expected.size());
            for (int i = 0; i < expected.size(); ++i) {
                if (std::abs(figures[i] - expected[i]) > 1e-6)
                    QFAIL(qPrintable(QStringLiteral("case %1 figure %2: %3, expected %4")
                                         .arg(c + 1)
                                         .arg(i)
                                         .arg(figures[i])
                                         .arg(expected[i])));
            }
        }
        // The tabulator ran as Tabulate Results runs it, on the case's result.
        const QStringList arguments = f.fakes.lastArguments(QStringLiteral("tessary"));
        QCOMPARE(arguments.mid(0, 1), QStringList{u"-in"_s});
        QVERIFY(arguments.value(1).startsWith(study.folder() + QStringLiteral("/mooring-")));
        QCOMPARE(arguments.value(2), QStringLiteral("-static"));
        QCOMPARE(arguments.mid(4), (QStringList{u"-variables"_s, u"T"_s, u"Sn"_s}));
        QCOMPARE(f.fakes.runCount(QStringLiteral("tessary")), 12);
        QCOMPARE(f.tmpFiles(), QStringList());

        // Each case is the problem with its values alone, beside its result and log; the summary is saved.
        QCOMPARE(readRegularFile(study.caseFile(5)),
                 QByteArray("! a mooring\r\n#define DEPTH 200\r\n#define CURRENT 0\r\nwater\r\n    depth = "
                            "DEPTH\r\nend\r\n"));
        QVERIFY(QFileInfo(study.resultFile(5)).isFile());
        const QList<QByteArray> csv = readRegularFile(summaryFileName(study.folder(), f.problem)).split('\n');
        QCOMPARE(csv.value(0),
                 QByteArray(
                     "case,DEPTH,CURRENT,max T,min T,maxabs Sn,mean T,last Sn (block 1),min T (block 1)\r"));
        QCOMPARE(csv.value(1), QByteArray("1,100,-1,198,-594,588,-148.5,98,-297\r"));
        QCOMPARE(csv.size(), 14);
    }

    // A study opened again shows each case's state from its files; Run then runs only the cases without a
    // result: the failed one, and one whose value changed.
    void reopenHalfFinished()
    {
        StudyFixture f;
        StudyDefinition definition = StudyFixture::grid(f.problem);
        definition.choices = {{u"DEPTH"_s, ValueKind::List, u"100, 300"_s},
                              {u"CURRENT"_s, ValueKind::List, u"1, 2"_s}};
        {
            Study study(f.settings, f.dialogs, f.names);
            QVERIFY(study.openProblem(f.problem));
            study.setDefinition(definition);
            qputenv("FAKE_ENGINE_FAIL_ON", "#define DEPTH 300\r\n#define CURRENT 2");
            QVERIFY(StudyFixture::runAndWait(study));
            QCOMPARE(f.engineStarts(), 4);
        }
        qunsetenv("FAKE_ENGINE_FAIL_ON");
        Study reopened(f.settings, f.dialogs, f.names);
        QVERIFY(reopened.openStudyFile(studyFileName(defaultStudyFolder(f.problem), f.problem)));
        QVERIFY(reopened.definition() == definition);
        QList<CaseState> states;
        for (int c = 0; c < 4; ++c)
            states << reopened.state(c);
        QCOMPARE(states,
                 (QList<CaseState>{CaseState::Done, CaseState::Done, CaseState::Done, CaseState::Failed}));
        // Opening tabulates the cases that are done.
        QVERIFY(QTest::qWaitFor([&] { return !reopened.summary().isBusy(); }, patience));
        QCOMPARE(reopened.summary().figuresOf(0).value(0), 2 * 101.0);
        QVERIFY(reopened.summary().figuresOf(3).isEmpty());

        QVERIFY(StudyFixture::runAndWait(reopened));
        QCOMPARE(f.engineStarts(), 5);
        QCOMPARE(reopened.state(3), CaseState::Done);
        QCOMPARE(reopened.summary().figuresOf(3).value(0), 2 * 302.0);

        // A changed value: that case loses its result and runs again, the others keep theirs.
        definition.choices[1].text = QStringLiteral("1, 5");
        reopened.setDefinition(definition);
        QVERIFY(StudyFixture::runAndWait(reopened));
        QCOMPARE(f.engineStarts(), 7);
        QCOMPARE(reopened.summary().figuresOf(1).value(0), 2 * 105.0);

        // Everything has a result: nothing runs.
        f.dialogs.answer(Button::Ok);
        QVERIFY(!reopened.run(StudyFixture::local()));
        QCOMPARE(f.dialogs.messages(), QStringList{u"every case of the study has a result"_s});
    }

    void openingBadFiles_data()
    {
        QTest::addColumn<QByteArray>("problem");
        QTest::addColumn<QString>("message");
        QTest::newRow("no parameters") << QByteArray("water\r\nend\r\n") << "defines no parameters";
        QTest::newRow("binary") << QByteArray("\x00\x01#define A 1", 13) << "defines no parameters";
    }
    void openingBadFiles()
    {
        QFETCH(QByteArray, problem);
        QFETCH(QString, message);
        StudyFixture f;
        writeBytes(f.problem, problem);
        Study study(f.settings, f.dialogs, f.names);
        f.dialogs.answer(Button::Ok);
        QVERIFY(!study.openProblem(f.problem));
        QVERIFY(f.dialogs.messages().value(0).contains(message));

        f.dialogs.answer(Button::Ok);
        QVERIFY(!study.openStudyFile(f.dir.filePath(QStringLiteral("missing.study"))));
        QVERIFY(f.dialogs.messages().value(1).startsWith(QStringLiteral("could not open")));
    }

    // The window lists the parameters, counts the cases as values are typed, and asks before more than
    // 1,000 cases are written.
    void windowCountsAndAsks()
    {
        StudyFixture f;
        StudyWindow window(f.settings, f.dialogs, f.names, [] { return StudyFixture::local(); });
        QVERIFY(window.openProblem(f.problem));
        auto* parameters = window.findChild<QTableWidget*>(QStringLiteral("tblParameters"));
        QCOMPARE(parameters->rowCount(), 2);
        QCOMPARE(parameters->item(0, 0)->text(), QStringLiteral("DEPTH"));
        QCOMPARE(parameters->item(1, 1)->text(), QStringLiteral("0.6"));
        auto* count = window.findChild<QLabel*>(QStringLiteral("lblCases"));
        QCOMPARE(count->text(), QStringLiteral("1 case"));

        parameters->item(0, 3)->setText(QStringLiteral("100, 200, 300"));
        qobject_cast<QComboBox*>(parameters->cellWidget(1, 2))->setCurrentIndex(1); // range
        parameters->item(1, 3)->setText(QStringLiteral("0.5:0.5:2"));
        QCOMPARE(count->text(), QStringLiteral("12 cases"));
        auto* cases = window.findChild<QTableWidget*>(QStringLiteral("tblCases"));
        QCOMPARE(cases->rowCount(), 12);
        QCOMPARE(cases->item(11, 0)->text(), QStringLiteral("mooring-12.cab"));
        QCOMPARE(cases->item(11, 2)->text(), QStringLiteral("2"));
        QCOMPARE(cases->item(11, 3)->text(), QStringLiteral("not run"));

        parameters->item(1, 3)->setText(QStringLiteral("1:1:1001"));
        QCOMPARE(count->text(), QStringLiteral("3003 cases"));
        f.dialogs.answer(Button::No);
        window.findChild<QPushButton*>(QStringLiteral("cmdRun"))->click();
        QCOMPARE(f.dialogs.messages(), QStringList{u"The study has 3003 cases. Write and run them all?"_s});
        QVERIFY(!QFileInfo::exists(window.study().folder()));
        QVERIFY(!window.study().batch().isActive());

        parameters->item(1, 3)->setText(QStringLiteral("1:0:3"));
        QCOMPARE(count->text(), QStringLiteral("CURRENT: the step of a range may not be 0"));
    }

    // The summary window fills in as cases finish and plots a figure against one parameter, a curve per
    // value of the other.
    void summaryWindowPlots()
    {
        StudyFixture f;
        Study study(f.settings, f.dialogs, f.names);
        QVERIFY(study.openProblem(f.problem));
        study.setDefinition(StudyFixture::grid(f.problem));
        SummaryWindow window(study.summary(), f.dialogs);
        QVERIFY(StudyFixture::runAndWait(study));
        QCOMPARE(window.table().rowCount(), 12);
        QCOMPARE(window.table().item(0, 3)->text(), QStringLiteral("198"));
        QSignalSpy plotted(&window.plot(), &PlotPane::plotted);
        window.choosePlot(1, 0, 0); // max T against CURRENT, a curve per DEPTH
        QVERIFY(waitForSignals(plotted));
        QCOMPARE(window.plot().curveNames().size(), 3);
        QCOMPARE(window.plot().pointCounts(), (QList<qsizetype>{4, 4, 4}));
        QCOMPARE(window.plot().table().blocks[0].name, QStringLiteral("DEPTH = 100"));

        const QString csv = f.dir.filePath(QStringLiteral("summary.csv"));
        f.dialogs.chooseFile(csv);
        window.exportCsv();
        QCOMPARE(readRegularFile(csv), study.summary().csv());
    }
};

QTEST_MAIN(TestStudy)
#include "tst_study.moc"
