// The result-file state: Save Results, Save Results As, Load Results, the question before results are
// lost, and moving a result onto its name.
#include "core/Failure.h"
#include "core/SharedState.h"
#include "solve/ResultFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using kelvane::test::fileBytes;
using kelvane::test::ScriptedDialogs;
using kelvane::test::ShownDialog;
using kelvane::test::writeBytes;

namespace {

} // namespace

// The same object serves every test function, so m_dir and m_state carry over between rows. init
// resets them before each row, and cleanup fails the row if the scripted dialogs recorded a
// problem.
class TestResultFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Holds the temporary result, the saved name and the saved flag that ResultFiles reads and
    // changes.
    SharedState m_state;
    // Answers and file choices are queued before the code runs. Each dialog shown is recorded, and
    // anything that doesn't match the script is collected in problems().
    ScriptedDialogs m_dialogs;
    // The temporary result a solve leaves behind; init sets it to kvtf103.tm0 in m_dir.
    QString m_temp;
    // The saved result's name; its blank shows names with blanks are handled.
    QString m_saved;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The state after a solve that produced a result, with an earlier saved result file.
    void afterSolve(bool withName)
    {
        QVERIFY(writeBytes(m_temp, "new result"));
        QVERIFY(writeBytes(m_saved, "old result"));
        m_state.setTempResultFile(m_temp);
        m_state.setResultsSaved(false);
        // withName false leaves the result with no saved name, so Save Results has to ask for one.
        m_state.setResultFileName(withName ? m_saved : QString());
    }

    void verifyNoProblems()
    {
        // The failure message lists every problem, one per line.
        QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join(QLatin1Char('\n'))));
    }

private Q_SLOTS:
    void cleanup() { verifyNoProblems(); }
    void init()
    {
        m_state.setTempResultFile(QString());
        m_state.setResultFileName(QString());
        m_state.setResultsSaved(true);
        m_dialogs.clear();
        m_temp = path(QStringLiteral("kvtf103.tm0"));
        m_saved = path(QStringLiteral("run 1.crs"));
        // m_dir lasts for the whole object, so files left over from an earlier row are removed
        // here.
        QFile::remove(m_temp);
        QFile::remove(m_saved);
    }

    void nothingToSave_data()
    {
        QTest::addColumn<bool>("asName");
        QTest::newRow("Save Results") << false;
        QTest::newRow("Save Results As") << true;
    }
    // Right after start or after Load Results there is no temporary result: nothing happens.
    void nothingToSave()
    {
        QFETCH(bool, asName);
        ResultFiles results(m_state, m_dialogs);
        m_state.setResultFileName(m_saved);
        // The same row data drives both commands; asName picks which one is called.
        asName ? results.saveResultsAs() : results.saveResults();
        QVERIFY(m_dialogs.shown().isEmpty());
        QCOMPARE(m_state.resultFileName(), m_saved);
        QVERIFY(m_state.resultsSaved());
    }

    void saveCommands_data()
    {
        QTest::addColumn<bool>("asName");
        QTest::addColumn<bool>("withName");
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<QString>("preset");
        QTest::newRow("Save Results without a name asks") << false << false << true << "";
        QTest::newRow("Save Results with a name writes over it") << false << true << false << "";
        QTest::newRow("Save Results As offers the name") << true << true << true << "run 1.crs";
    }
    void saveCommands()
    {
        QFETCH(bool, asName);
        QFETCH(bool, withName);
        QFETCH(bool, dialogShown);
        QFETCH(QString, preset);
        afterSolve(withName);
        // The file choice is queued only when a dialog is expected; otherwise an unexpected dialog
        // would find no answer.
        if (dialogShown)
            m_dialogs.chooseFile(m_saved);
        ResultFiles results(m_state, m_dialogs);
        asName ? results.saveResultsAs() : results.saveResults();
        verifyNoProblems();
        QCOMPARE(m_dialogs.shown().size(), dialogShown ? 1 : 0);
        if (dialogShown) {
            const ShownDialog& shown = m_dialogs.shown().first();
            QCOMPARE(shown.kind, ShownDialog::Kind::SaveFile);
            QCOMPARE(shown.file.title, QStringLiteral("Save Result As"));
            QCOMPARE(shown.file.filter, QStringLiteral("All Files (*.*)|*.*|Cable Results (*.crs)|*.crs"));
            // filterIndex 2 is checked together with the two-pair filter string.
            QCOMPARE(shown.file.filterIndex, 2);
            QVERIFY(shown.file.overwritePrompt);
            QCOMPARE(QFileInfo(shown.presetName).fileName(), preset);
        }
        // A successful save moves the temporary file onto the saved name: the new bytes are there,
        // the temporary file is gone and the state forgets it.
        QCOMPARE(fileBytes(m_saved), QByteArray("new result"));
        QVERIFY(!QFileInfo::exists(m_temp));
        QCOMPARE(m_state.tempResultFile(), QString());
        QCOMPARE(m_state.resultFileName(), m_saved);
        QVERIFY(m_state.resultsSaved());
        QCOMPARE(m_state.currentResultFile(), m_saved);
    }

    void cancelledSaveChangesNothing()
    {
        afterSolve(false);
        m_dialogs.cancelFile();
        ResultFiles(m_state, m_dialogs).saveResults();
        verifyNoProblems();
        // A cancelled file dialog leaves the temporary file, its bytes and the unsaved flag as
        // they were.
        QCOMPARE(m_state.tempResultFile(), m_temp);
        QVERIFY(!m_state.resultsSaved());
        QCOMPARE(fileBytes(m_temp), QByteArray("new result"));
    }

    // A move that cannot be made leaves the result unsaved and the file already at the name as it was.
    void failedMoveKeepsEverything_data()
    {
        QTest::addColumn<QString>("target"); // "" is the saved result's own name
        QTest::addColumn<bool>("tempGone");
        QTest::newRow("folder missing") << "no such folder/run.crs" << false;
        QTest::newRow("target is a folder") << "." << false;
        QTest::newRow("temporary result gone, old file kept") << "" << true;
    }
    void failedMoveKeepsEverything()
    {
        QFETCH(QString, target);
        QFETCH(bool, tempGone);
        afterSolve(true);
        // Maps the row's target to a path: "" is m_saved itself, "." is the folder m_dir, and
        // anything else is a name under m_dir.
        const QString name = target.isEmpty()               ? m_saved
                             : target == QLatin1String(".") ? m_dir.path()
                                                            : path(target);
        m_state.setResultFileName(name);
        if (tempGone)
            QFile::remove(m_temp);
        // The expected error starts with the target name and a line end; the system's reason
        // follows after it.
        m_dialogs.expectErrorStart(QStringLiteral("could not save file ") + name + QLatin1Char('\n'));
        ResultFiles(m_state, m_dialogs).saveResults();
        verifyNoProblems();
        // The message, then the system's reason.
        QCOMPARE(m_dialogs.messages().size(), 1);
        QVERIFY2(m_dialogs.messages().first().startsWith(QStringLiteral("could not save file ") + name +
                                                         QLatin1Char('\n')),
                 qPrintable(m_dialogs.messages().first()));
        QCOMPARE(m_dialogs.shown().first().message.title, QStringLiteral("Error"));
        QCOMPARE(m_state.tempResultFile(), m_temp);
        QVERIFY(!m_state.resultsSaved());
        if (!tempGone)
            QCOMPARE(fileBytes(m_temp), QByteArray("new result"));
        // Even when the move onto m_saved fails because the temporary file is gone, the file
        // already at m_saved keeps its old bytes.
        QCOMPARE(fileBytes(m_saved), QByteArray("old result"));
    }

    void moveAcrossFileSystems()
    {
        // Runs only when /dev/shm can be written, so the source sits in another folder tree, named
        // by the skip message as a second file system.
        if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            QSKIP("no second file system to move from");
        QTemporaryDir other(QStringLiteral("/dev/shm/kelvane-XXXXXX"));
        const QString from = other.filePath(QStringLiteral("kvtf101.tm0"));
        QVERIFY(writeBytes(from, "moved across"));
        QVERIFY(writeBytes(m_saved, "old"));
        // moveFile has to replace the existing "old" file and remove the source, even when the two
        // are not on one file system.
        moveFile(from, m_saved);
        QCOMPARE(fileBytes(m_saved), QByteArray("moved across"));
        QVERIFY(!QFileInfo::exists(from));
    }

    void loadResults_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("withName");
        QTest::addColumn<QString>("answer"); // to "current results not saved, save now?"
        // The name chosen in the Load Results dialog; an empty string queues a cancel instead.
        QTest::addColumn<QString>("loaded"); // chosen in Load Results; "" cancels
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<bool>("tempKept");
        QTest::newRow("saved results, existing file")
            << false << false << ""
            << "old.crs"
            << "old.crs" << QStringList{QStringLiteral("Load Results")} << false;
        // The chosen file doesn't exist: an error box follows the dialog, and the result name ends
        // up empty even though one was set before.
        QTest::newRow("vanished file")
            << false << true << ""
            << "gone.crs"
            << "" << QStringList{QStringLiteral("Load Results"), QStringLiteral("file not found")} << false;
        // No discards the temporary result. The Load Results cancel then leaves no result name at
        // all.
        QTest::newRow("No discards, then cancel")
            << true << false << "No"
            << ""
            << ""
            << QStringList{QStringLiteral("current results not saved, save now?"),
                           QStringLiteral("Load Results")}
            << false;
        QTest::newRow("Yes without a name asks for one")
            << true << false << "Yes"
            << "old.crs"
            << "old.crs"
            << QStringList{QStringLiteral("current results not saved, save now?"),
                           QStringLiteral("Save Results As"), QStringLiteral("Load Results")}
            << false;
        QTest::newRow("Yes with a name saves there, no second dialog")
            << true << true << "Yes"
            << "old.crs"
            << "old.crs"
            << QStringList{QStringLiteral("current results not saved, save now?"),
                           QStringLiteral("Load Results")}
            << false;
        // Cancel at the question ends the command before any file dialog; the temporary result and
        // the saved name stay as they were.
        QTest::newRow("Cancel ends the command")
            << true << true << "Cancel"
            << ""
            << "run 1.crs" << QStringList{QStringLiteral("current results not saved, save now?")} << true;
    }
    void loadResults()
    {
        QFETCH(bool, unsaved);
        QFETCH(bool, withName);
        QFETCH(QString, answer);
        QFETCH(QString, loaded);
        QFETCH(QString, expectedName);
        QFETCH(QStringList, dialogs);
        QFETCH(bool, tempKept);
        QVERIFY(writeBytes(path(QStringLiteral("old.crs")), "old"));
        if (unsaved)
            afterSolve(withName);
        else
            m_state.setResultFileName(withName ? m_saved : QString());
        // Answers are queued in the order the dialogs are expected: question, Save Results As,
        // Load Results, then the error.
        if (answer == QLatin1String("Yes"))
            m_dialogs.answer(Button::Yes);
        else if (answer == QLatin1String("No"))
            m_dialogs.answer(Button::No);
        else if (answer == QLatin1String("Cancel"))
            m_dialogs.answer(Button::Cancel);
        if (dialogs.contains(QStringLiteral("Save Results As")))
            m_dialogs.chooseFile(m_saved);
        if (dialogs.contains(QStringLiteral("Load Results")))
            loaded.isEmpty() ? m_dialogs.cancelFile() : m_dialogs.chooseFile(path(loaded));
        if (dialogs.contains(QStringLiteral("file not found")))
            m_dialogs.expectError(QStringLiteral("file not found"));

        ResultFiles(m_state, m_dialogs).loadResults();
        verifyNoProblems();
        QStringList shown;
        for (const ShownDialog& d : m_dialogs.shown())
            shown << (d.kind == ShownDialog::Kind::Message ? d.message.text : d.file.title);
        QCOMPARE(shown, dialogs);
        QCOMPARE(QFileInfo(m_state.resultFileName()).fileName(), expectedName);
        QCOMPARE(QFileInfo::exists(m_temp), tempKept);
        // In every row the results count as saved exactly when the temporary result is gone.
        QCOMPARE(m_state.resultsSaved(), !tempKept);
        QCOMPARE(m_state.tempResultFile().isEmpty(), !tempKept);
        if (answer == QLatin1String("Yes"))
            QCOMPARE(fileBytes(m_saved), QByteArray("new result"));
    }

    void promptSaveResults_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("answer");
        // goOn is what promptSaveResults returns: true lets the close go ahead, false keeps the
        // window open.
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<bool>("tempExists");
        QTest::newRow("saved: no question") << false << int(CloseKind::Exit) << "" << true << false;
        QTest::newRow("Yes saves") << true << int(CloseKind::Exit) << "Yes" << true << false;
        // Yes followed by a cancelled Save dialog counts as staying, and the temporary file is
        // kept.
        QTest::newRow("Yes, dialog cancelled: stay")
            << true << int(CloseKind::WindowClose) << "Yes-cancel" << false << true;
        QTest::newRow("No deletes (Exit)") << true << int(CloseKind::Exit) << "No" << true << false;
        QTest::newRow("No deletes (close box)")
            << true << int(CloseKind::WindowClose) << "No" << true << false;
        QTest::newRow("Cancel stays") << true << int(CloseKind::Exit) << "Cancel" << false << true;
    }
    void promptSaveResults()
    {
        QFETCH(bool, unsaved);
        QFETCH(int, kind);
        QFETCH(QString, answer);
        QFETCH(bool, goOn);
        QFETCH(bool, tempExists);
        if (unsaved)
            afterSolve(false);
        if (answer.startsWith(QLatin1String("Yes"))) {
            m_dialogs.answer(Button::Yes);
            answer == QLatin1String("Yes") ? m_dialogs.chooseFile(m_saved) : m_dialogs.cancelFile();
        } else if (answer == QLatin1String("No")) {
            m_dialogs.answer(Button::No);
        } else if (answer == QLatin1String("Cancel")) {
            m_dialogs.answer(Button::Cancel);
        }
        // The column holds an int, so it is cast back to CloseKind here.
        QCOMPARE(ResultFiles(m_state, m_dialogs).promptSaveResults(CloseKind(kind)), goOn);
        verifyNoProblems();
        QCOMPARE(QFileInfo::exists(m_temp), tempExists);
        if (!answer.isEmpty()) {
            const MessageSpec& box = m_dialogs.shown().first().message;
            QCOMPARE(box.text, QStringLiteral("current results not saved, save now?"));
            QCOMPARE(box.title, QStringLiteral("Kelvane"));
            QCOMPARE(box.icon, MessageIcon::Question);
            // The question's default button is No.
            QCOMPARE(box.defaultButton, Button::No);
        } else {
            QVERIFY(m_dialogs.shown().isEmpty());
        }
    }

    // "results not saved" with no temporary result (a Load Results let go of it while a solve ran, or
    // the file is gone): there is nothing to save, so nothing is asked.
    void nothingToSaveAsksNothing_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::newRow("no temporary result") << QString();
        // This file is never written, so the state names a temporary result that doesn't exist.
        QTest::newRow("temporary result gone") << QStringLiteral("kvtf109.tm0");
    }
    void nothingToSaveAsksNothing()
    {
        QFETCH(QString, temp);
        m_state.setTempResultFile(temp.isEmpty() ? temp : m_dir.filePath(temp));
        m_state.setResultsSaved(false);
        ResultFiles results(m_state, m_dialogs);
        // With nothing to save, the prompt lets the close go ahead at once, without a box.
        QVERIFY(results.promptSaveResults(CloseKind::Exit));
        QVERIFY(m_dialogs.shown().isEmpty());
        QVERIFY(writeBytes(m_saved, "old result"));
        m_dialogs.chooseFile(m_saved);
        results.loadResults();
        verifyNoProblems();
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(m_dialogs.shown().first().file.title, QStringLiteral("Load Results"));
        // Load Results shows only its own file dialog and leaves the state saved, with no
        // temporary result.
        QVERIFY(m_state.resultsSaved());
        QCOMPARE(m_state.tempResultFile(), QString());
    }

    // A discarded result that cannot be deleted stops File > Exit with a failure; a window close ignores it.
    void undeletableResult()
    {
        // A folder with content sits at the temporary result's path, so deleting it as a file
        // fails.
        QDir(m_dir.path()).mkpath(QStringLiteral("kvtf103.tm0/inside"));
        m_state.setTempResultFile(m_temp);
        m_state.setResultsSaved(false);
        ResultFiles results(m_state, m_dialogs);
        // Two No answers are queued, one for each of the two prompts that follow.
        m_dialogs.answer(Button::No).answer(Button::No);
        QVERIFY(results.promptSaveResults(CloseKind::WindowClose));
        QVERIFY_THROWS_EXCEPTION(FailureError, results.promptSaveResults(CloseKind::Exit));
        verifyNoProblems();
        // The folder is removed here because init only removes files, and the next row needs the
        // path free.
        QDir(m_temp).removeRecursively();
    }
};

// QTEST_MAIN runs each private slot; the .moc include is needed for the Q_OBJECT class in this
// file.
QTEST_MAIN(TestResultFiles)
#include "tst_resultfiles.moc"
