// The Batch Solve window and the batch it starts: the checks before anything runs, the one question about
// results that exist, the buttons through a batch, Retry Failed and closing during a batch.
#include "BatchFixture.h"
#include "batch/BatchManifest.h"
#include "batch/BatchSettings.h"
#include "batch/BatchWindow.h"
#include "robustness/FailingDisks.h"
#include "support/ScriptedDialogs.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

namespace {
constexpr int patience = 120000; // ms; the waits end at the recorded state, long before this

struct WindowFixture : BatchFixture
{
    ScriptedDialogs dialogs;
    SolveChoices choices;
    BatchWindow window{settings, dialogs, names, [this] { return choices; }};

    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QLatin1String(name)); }
    QString optionsText() { return window.findChild<QLabel*>(QStringLiteral("lblOptions"))->text(); }
    // Starts a batch of two problems on Slurm (the stand-ins must be on PATH before the window is made);
    // returns the working folder once Slurm has both jobs, an empty text when it never had them.
    QString startOnSlurm()
    {
        const QString work = dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(work);
        window.findChild<QRadioButton*>(QStringLiteral("optSlurm"))->click();
        window.findChild<QLineEdit*>(QStringLiteral("txtWorkFolder"))->setText(work);
        window.batch().setSlurmPollInterval(50);
        window.addProblems(makeProblems(2));
        window.show();
        button("cmdStart")->click();
        const bool taken = QTest::qWaitFor(
            [this] { return window.batch().jobs().at(1).slurmState == QLatin1String("PENDING (Priority)"); },
            patience);
        return taken ? work : QString();
    }
    bool finish()
    {
        QSignalSpy finished(&window.batch(), &BatchRun::finished);
        return !window.batch().isActive() || finished.wait(patience) || !window.batch().isActive();
    }
};
// Stand-ins for Slurm's commands on PATH, so that a batch on the cluster can run in the window on any
// machine: sbatch answers job 77, squeue reports the states written to a file, scancel records its
// arguments. Nothing runs.
struct StandInSlurm
{
    QString bin;
    QString states;
    QString cancels;
    QByteArray path = qgetenv("PATH");

    explicit StandInSlurm(const QString& folder)
        : bin(QDir(folder).filePath(QStringLiteral("slurm-bin"))),
          states(QDir(folder).filePath(QStringLiteral("states"))),
          cancels(QDir(folder).filePath(QStringLiteral("cancels")))
    {
        QDir().mkpath(bin);
        const QList<std::pair<const char*, QByteArray>> programs = {
            {"sbatch", "#!/bin/sh\necho 77\n"},
            {"squeue", "#!/bin/sh\ncat " + QFile::encodeName(states) + "\n"},
            {"scontrol",
             "#!/bin/sh\necho 'slurm_load_jobs error: Unable to contact slurm controller' >&2\nexit 1\n"},
            {"scancel", "#!/bin/sh\necho \"$@\" >>" + QFile::encodeName(cancels) + "\n"}};
        for (const auto& [name, script] : programs) {
            const QString file = QDir(bin).filePath(QLatin1String(name));
            writeBytes(file, script);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        setStates("PENDING", "Priority");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    }
    ~StandInSlurm() { qputenv("PATH", path); }

    // Both tasks of job 77 in this state ("PENDING", "RUNNING", "CANCELLED"), waiting for the reason given.
    void setStates(const QByteArray& state, const QByteArray& reason = "None")
    {
        writeBytes(states, "77_0|" + state + '|' + reason + "\n77_1|" + state + '|' + reason + "\n");
    }
};

const QString leaveQuestion =
    QStringLiteral("the batch still has jobs on Slurm.\n\nYes leaves them queued (Open Batch... follows them "
                   "again), No cancels them, Cancel closes nothing.");
} // namespace

class TestBatchWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void existingResultsAskedOnce_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<bool>("logs");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes replaces") << Button::Yes << false << true << true;
        QTest::newRow("no skips") << Button::No << false << true << false;
        QTest::newRow("cancel starts nothing") << Button::Cancel << false << false << false;
        QTest::newRow("logs: yes replaces") << Button::Yes << true << true << true;
        QTest::newRow("logs: no skips") << Button::No << true << true << false;
    }

    // Results or logs already there (of an earlier batch, or files of the user's that share the names) are
    // asked about once, before anything is written.
    void existingResultsAskedOnce()
    {
        QFETCH(Button, answer);
        QFETCH(bool, logs);
        QFETCH(bool, started);
        QFETCH(bool, replaced);
        WindowFixture f;
        const QStringList files = f.makeProblems(3);
        f.window.addProblems(files);
        const QList<BatchJob> jobs = makeJobs(files, QString());
        const QString second = logs ? jobs[1].log : jobs[1].result;
        writeBytes(second, "old");
        writeBytes(logs ? jobs[2].log : jobs[2].result, "old");
        f.dialogs.answer(answer);
        f.button("cmdStart")->click();

        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages().first(),
                 QStringLiteral("2 of the problem files already have a result or a log (the first is %1).\n\n"
                                "Yes replaces them, No skips those problem files, Cancel starts nothing.")
                     .arg(QDir::toNativeSeparators(second)));
        QCOMPARE(f.dialogs.shown().first().message.buttons,
                 QList<Button>({Button::Yes, Button::No, Button::Cancel}));
        QCOMPARE(f.window.batch().isActive() || f.window.batch().jobs().size() > 0, started);
        QVERIFY(f.finish());
        QCOMPARE(fileBytes(second) != "old", replaced);
        QCOMPARE(f.engineStarts(), !started ? 0 : replaced ? 3 : 1);
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    // A problem that a job would write over is refused with the names, before anything is asked or written.
    void refusesToWriteOverProblems()
    {
        WindowFixture f;
        const QString notes = QDir(f.problems).filePath(QStringLiteral("notes.log"));
        const QString own = QDir(f.problems).filePath(QStringLiteral("x.crs"));
        writeBytes(notes, "SECTION line\r\nlength = 100\r\n");
        writeBytes(own, "SECTION line\r\nlength = 50\r\n");
        QStringList files = f.makeProblems(1);
        files << notes << own;
        f.window.addProblems(files);
        f.dialogs.expectError(
            QStringLiteral("nothing started: the batch would write over files it must keep.\n"
                           "%1 would be its own log\n%2 would be its own result")
                .arg(QDir::toNativeSeparators(notes), QDir::toNativeSeparators(own)));
        f.button("cmdStart")->click();

        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(fileBytes(notes), QByteArray("SECTION line\r\nlength = 100\r\n"));
        QCOMPARE(fileBytes(own), QByteArray("SECTION line\r\nlength = 50\r\n"));
        QCOMPARE(f.window.batch().jobs().size(), 0);
        QVERIFY(!QFileInfo::exists(makeJobs(files, QString()).first().log));
        QCOMPARE(f.engineStarts(), 0);
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    void invalidChoicesStopBeforeAnything()
    {
        WindowFixture f;
        f.choices.mode = SolveMode::Dynamic;
        f.window.addProblems(f.makeProblems(2));
        f.window.show();
        QCOMPARE(f.optionsText(), QStringLiteral("(invalid: no dynamic output options were selected)"));
        f.dialogs.expectError(QStringLiteral("no dynamic output options were selected"));
        f.button("cmdStart")->click();
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.window.batch().jobs().size(), 0);
        QCOMPARE(f.tmpFiles(), QStringList());

        f.choices = SolveChoices();
        f.choices.threeD = true;
        f.window.hide();
        f.window.show();
        QCOMPARE(f.optionsText(), QStringLiteral("-static +twoD"));
    }

    // Add Files and Add Folder ask over the window; what is chosen joins the list once, a cancel adds
    // nothing.
    void addingProblemsAsks()
    {
        WindowFixture f;
        const QStringList files = f.makeProblems(3);
        auto* list = f.window.findChild<QListWidget*>(QStringLiteral("lstFiles"));

        f.dialogs.filesAnswer({files.at(0), files.at(1)}).filesAnswer({});
        f.button("cmdAddFiles")->click();
        f.button("cmdAddFiles")->click();
        QCOMPARE(list->count(), 2);
        const ShownDialog& shown = f.dialogs.shown().first();
        QCOMPARE(shown.kind, ShownDialog::Kind::OpenFiles);
        QCOMPARE(shown.file.title, QStringLiteral("Add Problem Files"));
        QCOMPARE(shown.file.filter,
                 QStringLiteral("Cable Problems (*.cab)|*.cab|Text Files (*.txt)|*.txt|All Files (*)|*"));

        f.dialogs.folderAnswer(f.problems).folderAnswer(std::nullopt);
        f.button("cmdAddFolder")->click();
        f.button("cmdAddFolder")->click();
        QCOMPARE(list->count(), 3);
        QCOMPARE(f.dialogs.shown().at(2).kind, ShownDialog::Kind::Folder);
        QCOMPARE(f.dialogs.shown().at(2).title, QStringLiteral("Add the Problems of a Folder"));
        QCOMPARE(f.dialogs.windows(), QList<QWidget*>(4, &f.window));
    }

    // The folder buttons open at the folder the field names and fill it in; a cancel leaves it.
    void folderButtonsAsk_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("title");
        QTest::addRow("results") << "cmdResultFolder"
                                 << "txtResultFolder"
                                 << "Folder for the Results";
        QTest::addRow("working") << "cmdWorkFolder"
                                 << "txtWorkFolder"
                                 << "Working Folder";
    }
    void folderButtonsAsk()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, fieldName);
        QFETCH(QString, title);
        WindowFixture f;
        auto* field = f.window.findChild<QLineEdit*>(fieldName);
        const QString chosen = f.dir.filePath(QStringLiteral("chosen"));
        field->setText(QDir::toNativeSeparators(f.problems));
        // The Slurm settings are open to edit only with Slurm chosen, which needs sbatch here.
        f.window.findChild<QGroupBox*>(QStringLiteral("fraSlurm"))->setEnabled(true);

        f.dialogs.folderAnswer(std::nullopt).folderAnswer(chosen);
        f.button(qPrintable(buttonName))->click();
        QCOMPARE(field->text(), QDir::toNativeSeparators(f.problems));
        QVERIFY(f.window.request().resultFolder.isEmpty());
        f.button(qPrintable(buttonName))->click();
        QCOMPARE(field->text(), QDir::toNativeSeparators(chosen));

        const ShownDialog& shown = f.dialogs.shown().first();
        QCOMPARE(shown.kind, ShownDialog::Kind::Folder);
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.initial, QDir::toNativeSeparators(f.problems));
        QCOMPARE(shown.window.data(), &f.window);
        // Choosing a folder for the results also chooses to put them there.
        QCOMPARE(f.window.request().resultFolder.isEmpty(), buttonName != QStringLiteral("cmdResultFolder"));
    }

    // The working folder's field is read by its caption, and its access key leads to it.
    void workingFolderNamed()
    {
        WindowFixture f;
        auto* field = f.window.findChild<QLineEdit*>(QStringLiteral("txtWorkFolder"));
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name),
                 QStringLiteral("Working folder"));
        bool captionLeadsToIt = false;
        for (const QLabel* label : f.window.findChildren<QLabel*>())
            captionLeadsToIt |=
                label->text() == QStringLiteral("&Working folder:") && label->buddy() == field;
        QVERIFY(captionLeadsToIt);
    }

    // Where results go and where jobs run are two questions: answering one never changes the other. Both
    // answers, the jobs at once and the Slurm fields come back in the next window.
    void radioGroupsAndRememberedChoices()
    {
        BatchFixture base;
        // A stand-in sbatch, so that Slurm can be chosen on any machine; nothing is submitted.
        const QString bin = base.dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        writeBytes(QDir(bin).filePath(QStringLiteral("sbatch")), "#!/bin/sh\nexit 1\n");
        QFile::setPermissions(QDir(bin).filePath(QStringLiteral("sbatch")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        const auto restore = qScopeGuard([path] { qputenv("PATH", path); });

        {
            WindowFixture f;
            ScriptedDialogs dialogs;
            BatchWindow window(base.settings, dialogs, f.names, [] { return SolveChoices(); });
            auto radio = [&window](const char* name) {
                return window.findChild<QRadioButton*>(QLatin1String(name));
            };
            QVERIFY(radio("optBeside")->isChecked());
            QVERIFY(radio("optLocal")->isChecked());
            radio("optSlurm")->click();
            QVERIFY(radio("optBeside")->isChecked());
            radio("optFolder")->click();
            QVERIFY(radio("optSlurm")->isChecked());
            QVERIFY(!radio("optBeside")->isChecked());
            radio("optLocal")->click();
            QVERIFY(radio("optFolder")->isChecked());
            radio("optSlurm")->click();

            window.findChild<QSpinBox*>(QStringLiteral("spnJobs"))->setValue(3);
            const QList<std::pair<const char*, const char*>> typed = {
                {"txtPartition", "batch"},        {"txtTimeLimit", "30"},
                {"txtCpusPerTask", "2"},          {"txtMemory", "2G"},
                {"txtAccount", "moorings"},       {"txtQos", "normal"},
                {"txtArrayLimit", "4"},           {"txtSbatchOptions", "--comment='two words' --nice=0"},
                {"txtWorkFolder", "/shared/work"}};
            for (const auto& [name, text] : typed)
                window.findChild<QLineEdit*>(QLatin1String(name))->setText(QString::fromUtf8(text));
            // The submission shows as it will be made: a task for each file, the words of the extra options
            // as sbatch gets them.
            window.addProblems(f.makeProblems(2));
            const QString command = window.findChild<QLabel*>(QStringLiteral("lblSbatchCommand"))->text();
            QCOMPARE(
                command,
                QStringLiteral("sbatch --parsable --job-name=kelvane-batch --output=/shared/work/OUTPUT_%a "
                               "--array=0-1%4 --partition=batch --time=30 --cpus-per-task=2 --mem=2G "
                               "--account=moorings --qos=normal --chdir=/shared/work "
                               "'--comment=two words' --nice=0 /shared/work/SCRIPT"));
            window.findChild<QListWidget*>(QStringLiteral("lstFiles"))->clear();

            // Start remembers the choices (here nothing starts: the list is empty).
            dialogs.expectError(QStringLiteral("there are no problem files in the list"));
            window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
            QCOMPARE(dialogs.messages(),
                     QStringList{QStringLiteral("there are no problem files in the list")});
        }
        {
            WindowFixture f;
            ScriptedDialogs dialogs;
            BatchWindow window(base.settings, dialogs, f.names, [] { return SolveChoices(); });
            QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("optBeside"))->isChecked());
            const BatchRequest remembered = window.request();
            QVERIFY(remembered.onCluster);
            QCOMPARE(remembered.maxJobs, 3);
            QCOMPARE(remembered.slurm.partition, QStringLiteral("batch"));
            QCOMPARE(remembered.slurm.cpusPerTask, QStringLiteral("2"));
            QCOMPARE(remembered.slurm.memory, QStringLiteral("2G"));
            QCOMPARE(remembered.slurm.account, QStringLiteral("moorings"));
            QCOMPARE(remembered.slurm.qos, QStringLiteral("normal"));
            QCOMPARE(remembered.slurm.arrayLimit, QStringLiteral("4"));
            QCOMPARE(remembered.slurm.extraArguments(),
                     (QStringList{QStringLiteral("--comment=two words"), QStringLiteral("--nice=0")}));

            // Options that do not split are shown as such and stop Start with a message.
            window.findChild<QLineEdit*>(QStringLiteral("txtSbatchOptions"))
                ->setText(QStringLiteral("--comment='two"));
            QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblSbatchCommand"))->text(),
                     QStringLiteral("(invalid extra options: a single quote is not closed)"));
            window.findChild<QLineEdit*>(QStringLiteral("txtWorkFolder"))->setText(f.tmp);
            window.addProblems(f.makeProblems(1));
            dialogs.expectError(
                QStringLiteral("the extra sbatch options cannot be read: a single quote is not closed"));
            window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
            QCOMPARE(dialogs.messages(),
                     QStringList{QStringLiteral(
                         "the extra sbatch options cannot be read: a single quote is not closed")});
            QVERIFY(!window.batch().isActive());

            window.findChild<QRadioButton*>(QStringLiteral("optLocal"))->click();
            window.findChild<QListWidget*>(QStringLiteral("lstFiles"))->clear();
            dialogs.expectError(QStringLiteral("there are no problem files in the list"));
            window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
        }
        QCOMPARE(base.settings.read(Settings::batch, QStringLiteral("RunOn"), QString()),
                 QStringLiteral("Local"));
        QCOMPARE(base.settings.read(Settings::batch, QStringLiteral("Jobs"), QString()), QStringLiteral("3"));
    }

    void buttonsThroughABatchAndRetry()
    {
        WindowFixture f;
        qputenv("FAKE_ENGINE_FAIL_ON", "diverges");
        QStringList files = f.makeProblems(1);
        const QString failing = QDir(f.problems).filePath(QStringLiteral("diverging.cab"));
        writeBytes(failing, "this one diverges\r\n");
        files << failing;
        f.window.addProblems(files);
        f.window.addProblems(files); // a file is in the list once
        QVERIFY(!f.button("cmdRetry")->isEnabled());
        f.button("cmdStart")->click();
        QVERIFY(f.finish());
        QCOMPARE(f.window.batch().jobs().count(JobState::Done), 1);
        QCOMPARE(f.window.batch().jobs().at(1).state, JobState::Failed);
        QVERIFY(f.button("cmdStart")->isEnabled());
        QVERIFY(!f.button("cmdStopAll")->isEnabled());
        QVERIFY(f.button("cmdRetry")->isEnabled());

        // The problem is mended; Retry Failed runs only the failed job again.
        writeBytes(failing, "this one converges\r\n");
        f.button("cmdRetry")->click();
        QVERIFY(f.finish());
        QCOMPARE(f.window.batch().jobs().count(JobState::Done), 2);
        QCOMPARE(f.engineStarts(), 3);
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    // Closing during a batch on Slurm asks once: leave the jobs queued, cancel them, or stay. Left, the
    // batch is offered again when the window next opens, and once its jobs have ended nothing of it is left.
    void closingASlurmBatchAsks_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::newRow("cancel stays") << Button::Cancel;
        QTest::newRow("yes leaves the jobs queued") << Button::Yes;
        QTest::newRow("no cancels them") << Button::No;
    }

    void closingASlurmBatchAsks()
    {
        QFETCH(Button, answer);
        QTemporaryDir folder;
        StandInSlurm slurm(folder.path());
        WindowFixture f;
        const QString work = f.startOnSlurm();
        QVERIFY(!work.isEmpty());
        QCOMPARE(f.window.batch().jobs().at(1).slurmState, QStringLiteral("PENDING (Priority)"));
        const QString manifest = QDir(work).filePath(QStringLiteral("kelvane-batch-1.txt"));
        QCOMPARE(f.settings.text(batchSettings::leftBatch), manifest);
        QVERIFY(!f.button("cmdOpenBatch")->isEnabled());

        f.dialogs.answer(answer);
        QCOMPARE(f.window.close(), answer != Button::Cancel);
        const ShownDialog& asked = f.dialogs.shown().last();
        QCOMPARE(asked.message.title, QStringLiteral("Batch Solve"));
        QCOMPARE(asked.message.icon, MessageIcon::Question);
        QCOMPARE(asked.message.text, leaveQuestion);
        QCOMPARE(asked.message.buttons, QList<Button>({Button::Yes, Button::No, Button::Cancel}));
        QCOMPARE(asked.message.defaultButton, Button::Cancel);
        QCOMPARE(asked.window.data(), &f.window);
        QCOMPARE(f.window.isVisible(), answer == Button::Cancel);

        if (answer == Button::Cancel) {
            QVERIFY(f.window.batch().isActive());
            QCOMPARE(fileBytes(slurm.cancels), QByteArray("<missing>"));
            f.dialogs.answer(Button::No);
            QVERIFY(f.window.close());
            QTRY_COMPARE_WITH_TIMEOUT(fileBytes(slurm.cancels), QByteArray("77\n"), patience);
            slurm.setStates("CANCELLED");
            QVERIFY(f.finish());
        } else if (answer == Button::No) {
            // The Stop All path: one scancel of the array; the jobs end as Slurm reports them.
            QTRY_COMPARE_WITH_TIMEOUT(fileBytes(slurm.cancels), QByteArray("77\n"), patience);
            QVERIFY(f.window.batch().isActive());
            slurm.setStates("CANCELLED");
            QVERIFY(f.finish());
            QCOMPARE(f.window.batch().jobs().count(JobState::Stopped), 2);
        } else {
            // Left: nothing cancelled, the manifest kept and remembered, nothing followed here any more.
            QVERIFY(!f.window.batch().isActive());
            QCOMPARE(f.window.batch().jobs().size(), 0);
            QVERIFY(QFileInfo::exists(manifest));
            QCOMPARE(f.settings.text(batchSettings::leftBatch), manifest);
            const BatchManifest kept = BatchManifest::read(manifest);
            QCOMPARE(kept.jobs.size(), 2);
            QCOMPARE(kept.jobs[1].job.slurmId, QStringLiteral("77_1"));
            QCOMPARE(kept.submissions.first().arrayId, QStringLiteral("77"));

            // Opened again, the window offers the batch; Yes follows it, and its jobs end as Slurm says.
            slurm.setStates("RUNNING");
            f.dialogs.expectMessage(
                QStringLiteral("Batch Solve"),
                QStringLiteral("a batch on Slurm was left with jobs queued (%1).\n\n"
                               "Yes opens it again, No forgets it here (Open Batch... can "
                               "still open it).")
                    .arg(manifest),
                Button::Yes);
            f.window.show();
            QTRY_VERIFY_WITH_TIMEOUT(f.window.batch().isActive(), patience);
            QCOMPARE(f.window.batch().jobs().at(0).slurmId, QStringLiteral("77_0"));
            QTRY_COMPARE_WITH_TIMEOUT(f.window.batch().jobs().at(0).slurmState, QStringLiteral("RUNNING"),
                                      patience);
            QVERIFY(!f.button("cmdOpenBatch")->isEnabled());
            slurm.setStates("CANCELLED");
            QVERIFY(f.finish());
            QCOMPARE(fileBytes(slurm.cancels), QByteArray("<missing>"));
        }
        const QStringList leftBehind = QDir(work).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(leftBehind.isEmpty(), qPrintable(leftBehind.join(QStringLiteral(", "))));
        QCOMPARE(f.settings.text(batchSettings::leftBatch), QString());
        QVERIFY(f.button("cmdOpenBatch")->isEnabled());
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    // A batch whose manifest cannot be written cannot be left: the message says why, and it goes on.
    void leavingNeedsTheManifest()
    {
        QTemporaryDir folder;
        StandInSlurm slurm(folder.path());
        WindowFixture f;
        const QString work = f.startOnSlurm();
        QVERIFY(!work.isEmpty());
        const QString manifest = QDir(work).filePath(QStringLiteral("kelvane-batch-1.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(fileBytes(manifest).contains("array-job=77"), patience);
        const QByteArray before = fileBytes(manifest);
        {
            const FileSizeLimit limit(100);
            f.dialogs.answer(Button::Yes);
            f.dialogs.expectErrorStart(
                QStringLiteral("the jobs cannot be left queued: the batch's manifest cannot be written: "));
            QVERIFY(!f.window.close());
        }
        QVERIFY(f.window.isVisible());
        QVERIFY(f.window.batch().isActive());
        QCOMPARE(fileBytes(manifest), before);
        QCOMPARE(fileBytes(slurm.cancels), QByteArray("<missing>"));
        f.dialogs.answer(Button::No);
        QVERIFY(f.window.close());
        slurm.setStates("CANCELLED");
        QVERIFY(f.finish());
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    // Open Batch asks for a manifest in the working folder; one that cannot be read is reported, and a
    // remembered batch whose manifest is gone is forgotten without a word.
    void openBatchChecksTheManifest()
    {
        WindowFixture f;
        const QString work = f.dir.filePath(QStringLiteral("shared"));
        QDir().mkpath(work);
        const QString manifest = QDir(work).filePath(QStringLiteral("kelvane-batch-1.txt"));
        writeBytes(manifest, "Kelvane batch 1\n[batch]\n[job 0]\nproblem=/p/a.cab\n");
        f.window.findChild<QLineEdit*>(QStringLiteral("txtWorkFolder"))->setText(work);
        f.settings.setText(batchSettings::leftBatch,
                           QDir(work).filePath(QStringLiteral("kelvane-batch-2.txt")));
        f.window.show();
        QTRY_COMPARE(f.settings.text(batchSettings::leftBatch), QString());

        f.dialogs.chooseFile(manifest);
        f.dialogs.expectError(
            QStringLiteral(
                "the batch manifest %1 cannot be read: line 5: job 0 lacks its problem, result or log")
                .arg(manifest));
        f.button("cmdOpenBatch")->click();
        const ShownDialog& asked = f.dialogs.shown().first();
        QCOMPARE(asked.kind, ShownDialog::Kind::OpenFile);
        QCOMPARE(asked.file.title, QStringLiteral("Open Batch"));
        QCOMPARE(asked.file.filter,
                 QStringLiteral("Batches (kelvane-batch-*.txt)|kelvane-batch-*.txt|All Files (*)|*"));
        QCOMPARE(asked.presetName, manifest);
        QVERIFY(!f.window.batch().isActive());
        QVERIFY(f.button("cmdStart")->isEnabled());
        QCOMPARE(f.dialogs.shown().size(), 2);
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    void closingDuringABatchAsks()
    {
        WindowFixture f;
        qputenv("FAKE_ENGINE_UNTIL", f.goAhead.toLocal8Bit());
        f.window.addProblems(f.makeProblems(2));
        f.window.show();
        f.button("cmdStart")->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.engineStarts(), 2, patience);

        f.dialogs.answer(Button::No);
        QVERIFY(!f.window.close());
        QVERIFY(f.window.isVisible());
        QCOMPARE(f.dialogs.messages().last(),
                 QStringLiteral("the batch is still running; stop it and close?"));
        QVERIFY(f.window.batch().isActive());

        f.dialogs.answer(Button::Yes);
        QVERIFY(f.window.close());
        QVERIFY(f.finish());
        QCOMPARE(f.window.batch().jobs().count(JobState::Stopped), 2);
        QCOMPARE(f.dialogs.problems(), QStringList());
    }
};

QTEST_MAIN(TestBatchWindow)
#include "tst_batchwindow.moc"
