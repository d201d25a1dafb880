// A batch on a real single-node Slurm outlives the program: left queued (or the program gone without a
// word), its jobs run on; a later run opens its manifest, shows what Slurm reports, collects the results
// and logs of the jobs that ended meanwhile, and leaves nothing of the batch behind.
#include "BatchFixture.h"
#include "batch/BatchManifest.h"
#include "batch/BatchRun.h"
#include "batch/BatchSettings.h"
#include "support/ScriptedDialogs.h"
#include "support/SlurmNode.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace kelvane;
using namespace kelvane::test;

namespace {
constexpr int patience = SlurmNode::patience;

// The states Slurm gives the tasks of an array, one a line.
QByteArray arrayStates(const QString& array)
{
    return SlurmNode::runTool(QStringLiteral("squeue"),
                              {QStringLiteral("-h"), QStringLiteral("-r"), QStringLiteral("-t"),
                               QStringLiteral("all"), QStringLiteral("-o"), QStringLiteral("%T"),
                               QStringLiteral("-j"), array});
}
} // namespace

class TestSlurmReattach : public QObject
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

    void reopenedAndCollected_data()
    {
        QTest::addColumn<bool>("left");
        QTest::newRow("left queued") << true;
        QTest::newRow("program gone") << false;
    }

    void reopenedAndCollected()
    {
        QFETCH(bool, left);
        BatchFixture f;
        ScriptedDialogs dialogs;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        const QString work = f.dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(work));
        BatchRequest request;
        request.problems = f.makeProblems(4);
        request.onCluster = true;
        request.slurm.workFolder = work;
        request.slurm.partition = QStringLiteral("batch");
        request.slurm.extra = QStringLiteral("--comment='left alone'");

        // The first run: every task submitted, some running (as many as the node has cores), the last one
        // stopped; then it goes.
        auto names = std::make_unique<TempNames>();
        auto first = std::make_unique<BatchRun>(f.settings, dialogs, *names);
        first->setKeepManifest(true);
        first->setSlurmPollInterval(100);
        QVERIFY(first->start(request));
        const QString manifest = f.settings.text(batchSettings::leftBatch);
        QCOMPARE(manifest, QDir(work).filePath(QStringLiteral("kelvane-batch-1.txt")));
        QTRY_VERIFY_WITH_TIMEOUT(first->jobs().count(JobState::Running) >= 1, patience);
        QTRY_VERIFY_WITH_TIMEOUT(!first->jobs().at(3).slurmId.isEmpty(), patience);
        const QString array = first->jobs().at(0).slurmId.section(QLatin1Char('_'), 0, 0);
        const auto stopped = [&array] {
            const QByteArray state = arrayStates(array + QStringLiteral("_3"));
            return !state.contains("PENDING") && !state.contains("RUNNING");
        };
        first->stop(3);
        if (!left) {
            // A program that is killed takes its scancel along: this one goes once Slurm has the stop.
            QTRY_VERIFY_WITH_TIMEOUT(stopped(), patience);
        }
        if (left) {
            QVERIFY(first->canLeave());
            QCOMPARE(first->leave(), QString());
            QVERIFY(!first->isActive());
            QCOMPARE(first->jobs().size(), 0);
        }
        first.reset();
        if (left)
            names.reset(); // the program ended: only the claims that were kept stay
        QVERIFY(QFileInfo::exists(manifest));
        QCOMPARE(f.settings.text(batchSettings::leftBatch), manifest);
        // The stop asked for before the program went reaches Slurm; the other jobs were not cancelled: they
        // run on and end while no program follows them.
        QTRY_VERIFY_WITH_TIMEOUT(stopped(), patience);
        writeBytes(f.goAhead, "go");
        QTRY_VERIFY_WITH_TIMEOUT(arrayStates(array).count("COMPLETED\n") == 3, patience);

        // The next run opens the manifest: ids at once, then Slurm's states, every result collected.
        TempNames later;
        BatchRun second(f.settings, dialogs, later);
        second.setKeepManifest(true);
        second.setSlurmPollInterval(100);
        QSignalSpy finished(&second, &BatchRun::finished);
        QVERIFY(second.reopen(manifest, SolveChoices()));
        QCOMPARE(second.jobs().size(), 4);
        QCOMPARE(second.jobs().at(2).slurmId, array + QStringLiteral("_2"));
        QVERIFY(finished.wait(patience) || finished.count() == 1);
        for (int row = 0; row < 3; ++row) {
            const BatchJob& job = second.jobs().at(row);
            QCOMPARE(job.state, JobState::Done);
            QCOMPARE(job.slurmState, QStringLiteral("COMPLETED"));
            QCOMPARE(fileBytes(job.result), QByteArray("cable results (stand-in)\r\n"));
            QVERIFY2(fileBytes(job.log).contains("engine: done"), fileBytes(job.log).constData());
            QVERIFY2(fileBytes(job.log).contains("Slurm job " + job.slurmId.toLatin1() + '\n'),
                     fileBytes(job.log).constData());
        }
        QCOMPARE(second.jobs().at(3).state, JobState::Stopped);
        QVERIFY(!QFileInfo::exists(second.jobs().at(3).result));
        // Nothing of the batch is left: manifest, scripts, inputs, Slurm's output, the names' claims.
        const QStringList leftBehind = QDir(work).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(leftBehind.isEmpty(), qPrintable(leftBehind.join(QStringLiteral(", "))));
        QCOMPARE(f.settings.text(batchSettings::leftBatch), QString());
        QCOMPARE(dialogs.problems(), QStringList());
    }

    // A manifest that cannot be followed is reported, and nothing starts.
    void unreadableManifest()
    {
        BatchFixture f;
        ScriptedDialogs dialogs;
        BatchRun run(f.settings, dialogs, f.names);
        const QString manifest = f.dir.filePath(QStringLiteral("kelvane-batch-1.txt"));
        dialogs.expectError(
            QStringLiteral("the batch manifest %1 cannot be read: line 1: this is not a Kelvane "
                           "batch manifest")
                .arg(manifest));
        writeBytes(manifest, "half a manif");
        QVERIFY(!run.reopen(manifest, SolveChoices()));
        QVERIFY(!run.isActive());
        QCOMPARE(fileBytes(manifest), QByteArray("half a manif"));
        QCOMPARE(dialogs.problems(), QStringList());
    }
};

QTEST_MAIN(TestSlurmReattach)
#include "tst_slurmreattach.moc"
