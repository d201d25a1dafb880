// The manifest a Slurm batch keeps in its working folder: what it keeps survives a write and a read with
// any file name, and a manifest that is damaged, missing or not one at all gets a message naming the fault.
#include "batch/BatchManifest.h"
#include "core/Failure.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Runs the action and returns the description of the FailureError it throws. When nothing is
// thrown it returns the marker <no failure>, so a comparison with an expected message fails
// visibly instead of passing. Other exception types are not caught here.
QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FailureError& error) {
        return error.failure().description;
    }
    return QStringLiteral("<no failure>");
}

// Builds a manifest that covers the awkward cases: extra sbatch options with quotes and
// backslashes, one submission, a running job whose names hold quotes, a dollar sign, a backslash,
// a real newline and carriage return, non-ASCII letters, an equals sign and brackets, and a
// finished job that leaves most optional fields at their defaults. Every temporary file lies under
// folder, which readingChecks relies on before it moves one outside.
BatchManifest sample(const QString& folder)
{
    BatchManifest m;
    m.options.workFolder = folder;
    m.options.partition = QStringLiteral("short");
    m.options.timeLimit = QStringLiteral("1-0");
    m.options.extra = QStringLiteral("--comment='two words' --export=A=\"b c\"\\ d");
    m.options.arrayLimit = QStringLiteral("4");
    m.engineOptions = QStringLiteral("-static +twoD");
    // The running job's Slurm output below is this submission's third file with _0 appended,
    // matching its task 0.
    m.submissions << ManifestSubmission{3, folder + QStringLiteral("/kvtf101.tm0"),
                                        folder + QStringLiteral("/kvtf102.tm0"),
                                        folder + QStringLiteral("/kvtf103.tm0"), QStringLiteral("4711")};
    ManifestJob running;
    running.job.problem = QStringLiteral("/cases/it's \"odd\" $(x)\\ \nline\r.cab");
    running.job.result = QStringLiteral("/cases/ünï = cöde.crs");
    running.job.log = QStringLiteral("/cases/[job 0].log");
    running.job.state = JobState::Running;
    running.job.lastLine = QStringLiteral("step 3 = done\\n");
    running.job.slurmId = QStringLiteral("4711_0");
    running.job.slurmState = QStringLiteral("RUNNING");
    running.job.startedAt = 1765000000123;
    running.submission = 3;
    running.task = 0;
    running.input = folder + QStringLiteral("/kvtf104.tm0");
    running.preprocessed = folder + QStringLiteral("/kvtf105.tm0");
    running.engineResult = folder + QStringLiteral("/kvtf106.tm0");
    running.script = folder + QStringLiteral("/kvtf107.tm0");
    running.slurmOutput = folder + QStringLiteral("/kvtf103.tm0_0");
    running.stopRequested = true;
    ManifestJob done;
    done.job.problem = QStringLiteral("/cases/b.cab");
    done.job.result = QStringLiteral("/cases/b.crs");
    done.job.log = QStringLiteral("/cases/b.log");
    done.job.state = JobState::Done;
    done.job.startedAt = 1765000000000;
    done.job.endedAt = 1765000009000;
    m.jobs << running << done;
    return m;
}

} // namespace

class TestBatchManifest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every field comes back as it was written, whatever characters the names hold.
    void roundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kelvane-batch-1.txt"));
        const BatchManifest written = sample(dir.path());
        written.write(file);
        const QByteArray text = fileBytes(file);
        QVERIFY(text.startsWith("Kelvane batch 1\n"));
        // A person can read it: one setting a line, the line break of a name written as \n.
        QVERIFY2(text.contains("\nstate=running\n") && text.contains("\nslurm-job=4711_0\n") &&
                     text.contains("\nproblem=/cases/it's \"odd\" $(x)\\\\ \\nline\\r.cab\n"),
                 text.constData());

        // The written problem line shows the escaping that reading must undo: the backslash is
        // doubled, the newline becomes \n and the carriage return \r, while quotes and the dollar
        // sign are written as they are.
        const BatchManifest read = BatchManifest::read(file);
        QCOMPARE(read.options.workFolder, written.options.workFolder);
        QCOMPARE(read.options.partition, written.options.partition);
        QCOMPARE(read.options.timeLimit, written.options.timeLimit);
        QCOMPARE(read.options.extra, written.options.extra);
        QCOMPARE(read.options.arrayLimit, written.options.arrayLimit);
        QCOMPARE(read.engineOptions, written.engineOptions);
        QCOMPARE(read.submissions.size(), 1);
        QCOMPARE(read.submissions[0].number, 3);
        QCOMPARE(read.submissions[0].arrayId, QStringLiteral("4711"));
        QCOMPARE(read.submissions[0].taskList, written.submissions[0].taskList);
        QCOMPARE(read.submissions[0].outputBase, written.submissions[0].outputBase);
        QCOMPARE(read.jobs.size(), 2);
        // Jobs are compared position by position, since the manifest numbers them 0, 1, ... and
        // reading keeps that order.
        for (int i = 0; i < 2; ++i) {
            const ManifestJob& a = written.jobs[i];
            const ManifestJob& b = read.jobs[i];
            QCOMPARE(b.job.problem, a.job.problem);
            QCOMPARE(b.job.result, a.job.result);
            QCOMPARE(b.job.log, a.job.log);
            QCOMPARE(b.job.state, a.job.state);
            QCOMPARE(b.job.lastLine, a.job.lastLine);
            QCOMPARE(b.job.slurmId, a.job.slurmId);
            QCOMPARE(b.job.slurmState, a.job.slurmState);
            QCOMPARE(b.job.startedAt, a.job.startedAt);
            QCOMPARE(b.job.endedAt, a.job.endedAt);
            QCOMPARE(b.submission, a.submission);
            QCOMPARE(b.task, a.task);
            QCOMPARE(b.input, a.input);
            QCOMPARE(b.preprocessed, a.preprocessed);
            QCOMPARE(b.engineResult, a.engineResult);
            QCOMPARE(b.script, a.script);
            QCOMPARE(b.slurmOutput, a.slurmOutput);
            QCOMPARE(b.stopRequested, a.stopRequested);
        }
        // Written again, it is the same text: nothing is lost or added on the way.
        QCOMPARE(read.toText(), text);
    }

    void damagedManifests_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        const QByteArray head = "Kelvane batch 1\n[batch]\nworking-folder=/w\n";
        const QByteArray job = "[job 0]\nproblem=/p/a.cab\nresult=/p/a.crs\nlog=/p/a.log\n";
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("line 1: this is not a Kelvane batch manifest");
        QTest::newRow("another file") << QByteArray("SECTION line\r\nlength = 100\r\n")
                                      << QStringLiteral("line 1: this is not a Kelvane batch manifest");
        // The length 10 is passed explicitly so the nul bytes stay in the array; without it the
        // text would end at the first nul.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10)
                                << QStringLiteral("line 1: this is not a Kelvane batch manifest");
        QTest::newRow("no jobs") << head << QStringLiteral("line 4: the manifest has no jobs");
        QTest::newRow("unknown section") << head + "[jobs]\n"
                                         << QStringLiteral("line 4: unknown section [jobs]");
        QTest::newRow("unknown key") << head + job + "colour=red\n"
                                     << QStringLiteral("line 8: unknown key colour");
        QTest::newRow("no section") << QByteArray("Kelvane batch 1\nstate=done\n")
                                    << QStringLiteral("line 2: not a setting of a section: state=done");
        QTest::newRow("unknown state") << head + job + "state=finished\n"
                                       << QStringLiteral("line 8: unknown state finished");
        QTest::newRow("bad escape") << head + job + "last-line=a\\tb\n"
                                    << QStringLiteral("line 8: a backslash that is not \\\\, \\n or \\r");
        QTest::newRow("escape at the end")
            << head + job + "last-line=a\\\n"
            << QStringLiteral("line 8: a backslash that is not \\\\, \\n or \\r");
        // Job numbering must start at 0, so a first section numbered 1 fails at its own header.
        QTest::newRow("jobs out of order")
            << head + "[job 1]\n"
            << QStringLiteral("line 4: the jobs are not numbered 0, 1, 2 ... in order");
        QTest::newRow("bad number") << head + "[job x]\n" << QStringLiteral("line 4: not a number: x");
        QTest::newRow("bad time") << head + job + "started=soon\n"
                                  << QStringLiteral("line 8: not a time: soon");
        QTest::newRow("job without its log")
            << head + "[job 0]\nproblem=/p/a.cab\nresult=/p/a.crs\n"
            << QStringLiteral("line 7: job 0 lacks its problem, result or log");
        QTest::newRow("missing submission")
            << head + job + "submission=2\ntask=0\nengine-result=/w/kvtf1.tm0\nscript=/w/kvtf2.tm0\n"
            << QStringLiteral("line 12: job 0 names a submission that is not there");
        QTest::newRow("submitted job without files")
            << head + "[submission 0]\narray-job=5\n" + job + "submission=0\n"
            << QStringLiteral("line 11: job 0 lacks its files");
        QTest::newRow("submission twice") << head + "[submission 0]\n[submission 0]\n"
                                          << QStringLiteral("line 5: submission 0 is there twice");
    }

    // parse works on the text alone, so these messages carry no file name; readingChecks covers
    // the prefix that read puts before them.
    void damagedManifests()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&text] { BatchManifest::parse(text); }), message);
    }

    // Reading names the file; a manifest may not make the batch delete files outside its folder.
    void readingChecks()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("kelvane-batch-9.txt"));
        // A missing file and a folder both fail with the file named; only the start is compared
        // because the reason after it comes from the system.
        QVERIFY(failureOf([&] { BatchManifest::read(missing); })
                    .startsWith(QStringLiteral("the batch manifest ") + missing +
                                QStringLiteral(" cannot be read: ")));
        QVERIFY(failureOf([&] { BatchManifest::read(dir.path()); })
                    .startsWith(QStringLiteral("the batch manifest ") + dir.path() +
                                QStringLiteral(" cannot be read: ")));

        const QString file = dir.filePath(QStringLiteral("kelvane-batch-1.txt"));
        BatchManifest m = sample(dir.path());
        // write takes this manifest; only read checks that every file it names lies under its
        // working folder, and it rejects the whole manifest naming the outside path.
        m.jobs[0].input = QStringLiteral("/home/ann/cases/mooring.cab");
        m.write(file);
        QCOMPARE(failureOf([&] { BatchManifest::read(file); }),
                 QStringLiteral(
                     "the batch manifest %1 names a file outside its folder: /home/ann/cases/mooring.cab")
                     .arg(file));
    }

    // Each batch gets a manifest of its own, created new.
    void newManifestNames()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("kelvane-batch-1.txt")), "someone's"));
        // kelvane-batch-1.txt already exists, so creation skips it: the first call gets number 2
        // and the second number 3, and the existing file keeps its bytes. manifestsIn lists all
        // three in number order, the foreign file included.
        const QString first = createManifestFile(dir.path());
        const QString second = createManifestFile(dir.path());
        QCOMPARE(first, dir.filePath(QStringLiteral("kelvane-batch-2.txt")));
        QCOMPARE(second, dir.filePath(QStringLiteral("kelvane-batch-3.txt")));
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("kelvane-batch-1.txt"))), QByteArray("someone's"));
        QCOMPARE(manifestsIn(dir.path()),
                 QStringList({dir.filePath(QStringLiteral("kelvane-batch-1.txt")), first, second}));
        // A folder that does not exist makes creation throw a FailureError.
        QVERIFY(failureOf([&] { createManifestFile(dir.filePath(QStringLiteral("no-such-folder"))); }) !=
                QStringLiteral("<no failure>"));
    }
};

QTEST_MAIN(TestBatchManifest)
#include "tst_batchmanifest.moc"
