// A study on a real single-node Slurm cluster that the test starts itself: the cases go to the node as one
// job array, each result comes back beside its case, and the summary is tabulated from them.
#include "StudyFixture.h"
#include "batch/ShellQuote.h"
#include "study/StudyCases.h"
#include "support/SlurmNode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;
using namespace Qt::StringLiterals;

class TestStudySlurm : public QObject
{
    Q_OBJECT

    SlurmNode m_node;

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = SlurmNode::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_node.command(QStringLiteral("start"));
        QVERIFY2(m_node.started(), "the private Slurm node did not start; see its logs");
    }

    void cleanupTestCase() { QVERIFY2(m_node.stop(), "a daemon of the private Slurm node is still running"); }

    // Three depths by three currents: one sbatch with an array of nine tasks, every case's result, and
    // the summary figure by figure (the stand-in tabulator's maximum of T is 2 (DEPTH + CURRENT)).
    void gridIsOneJobArray()
    {
        StudyFixture f;
        // The cluster's own sbatch, behind a wrapper that records each call's arguments.
        const QString sbatchLog = f.dir.filePath(QStringLiteral("sbatch.log"));
        const QString wrappers = f.dir.filePath(QStringLiteral("site-bin"));
        QDir().mkpath(wrappers);
        const QString wrapper = QDir(wrappers).filePath(QStringLiteral("sbatch"));
        writeBytes(wrapper, "#!/bin/sh\nprintf '%s\\n' \"$@\" --- >> " + shellQuote(sbatchLog) + "\nexec " +
                                shellQuote(QStandardPaths::findExecutable(QStringLiteral("sbatch"))) +
                                " \"$@\"\n");
        QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(wrappers) + ':' + path);
        const auto restore = qScopeGuard([path] { qputenv("PATH", path); });

        Study study(f.settings, f.dialogs, f.names);
        QVERIFY(study.openProblem(f.problem));
        StudyDefinition definition;
        definition.problem = f.problem;
        definition.choices = {{u"DEPTH"_s, ValueKind::List, u"100, 200, 300"_s},
                              {u"CURRENT"_s, ValueKind::Range, u"-1:1:1"_s}};
        definition.tabulation.symbols = {u"T"_s};
        definition.figures = {{Statistic::Max, u"T"_s, 0}};
        study.setDefinition(definition);
        QCOMPARE(study.caseCount(), 9);

        BatchRequest request;
        request.onCluster = true;
        request.slurm.workFolder = f.dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(request.slurm.workFolder);
        QSignalSpy finished(&study.batch(), &BatchRun::finished);
        QVERIFY(study.run(request));
        QVERIFY(waitForSignals(finished));
        QVERIFY(QTest::qWaitFor([&study] { return !study.summary().isBusy(); }, patience));
        QCOMPARE(f.dialogs.messages(), QStringList());

        const QList<QByteArray> calls = fileBytes(sbatchLog).split('\n');
        QCOMPARE(calls.count("---"), 1);
        QVERIFY2(calls.contains("--array=0-8"), fileBytes(sbatchLog).constData());

        QByteArray expected("case,DEPTH,CURRENT,max T\r\n");
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(study.state(c), CaseState::Done);
            const QByteArray result = readRegularFile(study.resultFile(c));
            const QStringList& values = study.cases().cases[c];
            QVERIFY(result.contains("#define DEPTH " + values[0].toLatin1() + "\r\n#define CURRENT " +
                                    values[1].toLatin1()));
            expected += QString(u"%1,%2,%3,%4\r\n"_s)
                            .arg(c + 1)
                            .arg(values[0], values[1])
                            .arg(2 * (values[0].toDouble() + values[1].toDouble()))
                            .toLatin1();
        }
        QCOMPARE(readRegularFile(summaryFileName(study.folder(), f.problem)), expected);
        QCOMPARE(f.tmpFiles(), QStringList());
        QCOMPARE(QDir(request.slurm.workFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestStudySlurm)
#include "tst_studyslurm.moc"
