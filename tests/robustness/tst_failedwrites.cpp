// Every writer of a user's file against real failures: a full disk, a file size limit, a read-only file
// system, a missing folder, and a folder in which no new file can be created. A failed write says why,
// leaves the old file byte for byte and the state as it was; the folder that takes no new file still
// saves, in place, and keeps the old file when that fails too. And every writer keeps the file it saves
// over: its owner, group and mode, its hard links, and a symbolic link that names it.
#include "../app/MainWindowFixture.h"
#include "FailingDisks.h"
#include "OtherUsers.h"
#include "app/SolvingCommands.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "core/TextFile.h"
#include "post/TableWindow.h"
#include "solve/ResultFiles.h"
#include "solve/SolutionControlDialog.h"
#include "support/FakePrograms.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEditor.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

enum class Writer { ProblemSave, TableSave, ResultMove };
enum class Fault {
    FullDisk,
    FileSizeLimit,
    ReadOnlyFileSystem,
    MissingFolder,
    NoCreateFolder,
    NoCreateFolderFullDisk,
    NoCreateFolderFileSizeLimit
};

bool noCreateFolder(Fault fault)
{
    return fault == Fault::NoCreateFolder || fault == Fault::NoCreateFolderFullDisk ||
           fault == Fault::NoCreateFolderFileSizeLimit;
}

// What the file saved over is, and who saves it.
enum class Situation { OtherUsersFile, OtherUsersSharedFile, ReadOnlyFile, HardLink, SymbolicLink };

struct FileIds
{
    uid_t uid = 0;
    gid_t gid = 0;
    int mode = 0;
    ino_t inode = 0;
    nlink_t links = 0;
};

FileIds idsOf(const QString& name)
{
    struct stat info;
    if (::stat(QFile::encodeName(name).constData(), &info) != 0)
        return {};
    return {info.st_uid, info.st_gid, int(info.st_mode & 07777), info.st_ino, info.st_nlink};
}

const QByteArray oldBytes = "old bytes\r\n";
// Larger than the small disk and the file size limit.
const QString payload = QString(256 * 1024, QLatin1Char('x'));

struct Outcome
{
    QStringList messages;
    bool stateKept = false;  // the state says "not saved"
    bool stateSaved = false; // the state says "saved"
};

} // namespace

class TestFailedWrites : public QObject
{
    Q_OBJECT

private:
    // Runs one writer onto target; fault wraps the write itself.
    // fails: the write is expected to fail, so its message box gets its OK.
    Outcome write(Writer writer, const QString& target, bool fails,
                  const std::function<void(const std::function<void()>&)>& fault)
    {
        Outcome outcome;
        switch (writer) {
        case Writer::ProblemSave: {
            MainWindowFixture f;
            f.type(payload);
            f.document().setProblemFile(target);
            if (fails)
                f.dialogs.expectErrorStart(QStringLiteral("could not save file ") + target +
                                           QLatin1Char('\n'));
            fault([&] { f.window->actions().fileSave->trigger(); });
            outcome.messages = f.dialogs.messages();
            outcome.stateKept = f.document().textChanged();
            outcome.stateSaved = !f.document().textChanged();
            break;
        }
        case Writer::TableSave: {
            ScriptedDialogs dialogs;
            TableWindow window(dialogs, editorFactory());
            window.setTable(payload.toLatin1());
            dialogs.chooseFile(target);
            if (fails)
                dialogs.expectErrorStart(
                    QStringLiteral("error occurred in table menu procedures\nreport code "));
            fault([&] { window.saveAs(); });
            outcome.messages = dialogs.messages();
            outcome.stateKept = outcome.stateSaved = true; // a table has no saved state
            break;
        }
        case Writer::ResultMove: {
            // The temporary result is on the ordinary disk, the target on another file system: a copy.
            QTemporaryDir tmp;
            const QString temp = tmp.filePath(QStringLiteral("kvtf103.tm0"));
            writeBytes(temp, payload.toLatin1());
            if (m_resultOwner) {
                // The engine ran as the user who saves.
                for (const QString& name : {tmp.path(), temp}) {
                    if (::chown(QFile::encodeName(name).constData(), m_resultOwner->uid,
                                m_resultOwner->gid) != 0)
                        qWarning("could not give %s to the saving user", qPrintable(name));
                }
            }
            SharedState state;
            ScriptedDialogs dialogs;
            state.setTempResultFile(temp);
            state.setResultsSaved(false);
            state.setResultFileName(target);
            if (fails)
                dialogs.expectErrorStart(QStringLiteral("could not save file ") + target + QLatin1Char('\n'));
            fault([&] { ResultFiles(state, dialogs).saveResults(); });
            outcome.messages = dialogs.messages();
            outcome.stateKept = !state.resultsSaved() && state.tempResultFile() == temp &&
                                fileBytes(temp) == payload.toLatin1();
            outcome.stateSaved =
                state.resultsSaved() && state.tempResultFile().isEmpty() && !QFile::exists(temp);
            break;
        }
        }
        // An answer left unused means no message was shown.
        return outcome;
    }

    std::optional<UserIds> m_resultOwner;

private Q_SLOTS:
    void writerMeetsFailure_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason"); // empty: the save succeeds
        const QList<std::pair<Writer, const char*>> writers{{Writer::ProblemSave, "problem Save"},
                                                            {Writer::TableSave, "table Save As"},
                                                            {Writer::ResultMove, "result move"}};
        const QList<std::tuple<Fault, const char*, QString>> faults{
            {Fault::FullDisk, "full disk", QStringLiteral("No space left on device")},
            {Fault::FileSizeLimit, "file size limit", QStringLiteral("File too large")},
            {Fault::ReadOnlyFileSystem, "read-only file system", QStringLiteral("Read-only file system")},
            {Fault::MissingFolder, "missing folder", QStringLiteral("No such file or directory")},
            {Fault::NoCreateFolder, "folder takes no new file", QString()},
            {Fault::NoCreateFolderFullDisk, "folder takes no new file, full disk",
             QStringLiteral("No space left on device")},
            {Fault::NoCreateFolderFileSizeLimit, "folder takes no new file, file size limit",
             QStringLiteral("File too large")}};
        for (const auto& [writer, writerName] : writers) {
            for (const auto& [fault, faultName, reason] : faults)
                QTest::addRow("%s, %s", writerName, faultName) << int(writer) << int(fault) << reason;
        }
    }
    void writerMeetsFailure()
    {
        QFETCH(int, writer);
        QFETCH(int, fault);
        QFETCH(QString, reason);
        const bool fullDisk =
            Fault(fault) == Fault::FullDisk || Fault(fault) == Fault::NoCreateFolderFullDisk;
        SmallDisk disk(fullDisk ? "64k" : "4m");
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root (CAP_SYS_ADMIN); run the tests as root to try real "
                  "failures");
        const QString folder = Fault(fault) == Fault::MissingFolder
                                   ? disk.filePath(QStringLiteral("no such folder"))
                                   : disk.path();
        const QString target = folder + QStringLiteral("/kept file");
        if (Fault(fault) != Fault::MissingFolder)
            QVERIFY(writeBytes(target, oldBytes));
        if (Fault(fault) == Fault::ReadOnlyFileSystem)
            QVERIFY(disk.makeReadOnly());
        if (noCreateFolder(Fault(fault)))
            QVERIFY(QFile::setPermissions(disk.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther));

        const Outcome outcome =
            write(Writer(writer), target, !reason.isEmpty(), [&](const std::function<void()>& save) {
                const bool sizeLimit = Fault(fault) == Fault::FileSizeLimit ||
                                       Fault(fault) == Fault::NoCreateFolderFileSizeLimit;
                std::optional<FileSizeLimit> limit;
                if (sizeLimit)
                    limit.emplace(64 * 1024);
                std::optional<OrdinaryPermissions> asUser;
                if (noCreateFolder(Fault(fault)))
                    asUser.emplace();
                save();
            });

        if (reason.isEmpty()) {
            QCOMPARE(outcome.messages, QStringList());
            QVERIFY(outcome.stateSaved);
            // Text is saved with one line end added; a result is moved as it is.
            const QString lineEnd = Writer(writer) == Writer::ResultMove ? QString() : QStringLiteral("\r\n");
            QCOMPARE(fileBytes(target), (payload + lineEnd).toLatin1());
        } else {
            QCOMPARE(outcome.messages.size(), 1);
            QVERIFY2(outcome.messages.first().endsWith(reason), qPrintable(outcome.messages.first()));
            QVERIFY(outcome.stateKept);
            if (Fault(fault) != Fault::MissingFolder)
                QCOMPARE(fileBytes(target), oldBytes);
        }
        // Nothing half-written is left beside the file.
        if (Fault(fault) != Fault::MissingFolder)
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("kept file")});
    }

    void failedResultSaveStopsTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("question");
        const QString current = QStringLiteral("current results not saved, save now?");
        QTest::newRow("File > Exit") << QStringLiteral("exit") << current;
        QTest::newRow("close box") << QStringLiteral("close") << current;
        QTest::newRow("Load Results") << QStringLiteral("load") << current;
        QTest::newRow("Solve") << QStringLiteral("solve")
                               << QStringLiteral("previous results not saved, save now?");
    }
    // Yes to the results question, and the result cannot go to its name (a read-only file system): the error
    // box, then the command stops with the result still tracked. The program goes on, no engine starts, no
    // Load Results dialog opens.
    void failedResultSaveStopsTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        SmallDisk disk("4m");
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root (CAP_SYS_ADMIN); run the tests as root to try real "
                  "failures");
        const QString target = disk.filePath(QStringLiteral("run 1.crs"));
        QVERIFY(writeBytes(target, oldBytes));
        QVERIFY(disk.makeReadOnly());

        MainWindowFixture f;
        FakePrograms fakes(f.dir.path());
        f.settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
        f.settings.write(Settings::files, Settings::tmpDir, f.dir.path() + QLatin1Char('/'));
        f.window->solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        const QString temp = f.write(QStringLiteral("kvtf103.tm0"), "the unsaved result\r\n");
        f.state.setTempResultFile(temp);
        f.state.setResultsSaved(false);
        f.state.setResultFileName(target);
        f.editor().setText(QStringLiteral("SECTION line\r\n"));
        f.document().setTextChanged(false);
        f.dialogs.answer(Button::Yes)
            .expectErrorStart(QStringLiteral("could not save file ") + target + QLatin1Char('\n'));

        QSignalSpy approved(f.window.get(), &MainWindow::closeApproved);
        if (command == QLatin1String("exit"))
            f.window->actions().fileExit->trigger();
        else if (command == QLatin1String("close"))
            QVERIFY(!f.window->close());
        else if (command == QLatin1String("load"))
            f.window->actions().fileLoadResults->trigger();
        else
            QVERIFY(f.solveToEnd());

        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        const QStringList messages = f.dialogs.messages();
        QCOMPARE(f.dialogs.shown().size(), 2);
        QCOMPARE(messages.first(), question);
        QVERIFY2(
            messages.last().startsWith(QStringLiteral("could not save file ") + target + QLatin1Char('\n')) &&
                messages.last().endsWith(QStringLiteral("Read-only file system")),
            qPrintable(messages.last()));
        QCOMPARE(approved.count(), 0);
        QCOMPARE(fakes.runCount(QStringLiteral("engine")), 0);
        QVERIFY(!f.state.solveRunning());
        QCOMPARE(f.state.tempResultFile(), temp);
        QVERIFY(!f.state.resultsSaved());
        QCOMPARE(f.state.resultFileName(), target);
        QCOMPARE(fileBytes(temp), QByteArray("the unsaved result\r\n"));
        QCOMPARE(fileBytes(target), oldBytes);
    }

    // Saving over a file keeps it as it was apart from its bytes: another user's file stays theirs, also
    // when a user who may only write it saves it (it is then written in place); a read-only mode stays; a
    // hard link is not split; a symbolic link is written through and stays a link.
    void writerKeepsTheFile_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("situation");
        const QList<std::pair<Writer, const char*>> writers{{Writer::ProblemSave, "problem Save"},
                                                            {Writer::TableSave, "table Save As"},
                                                            {Writer::ResultMove, "result move"}};
        const QList<std::pair<Situation, const char*>> situations{
            {Situation::OtherUsersFile, "another user's file, saved by root"},
            {Situation::OtherUsersSharedFile, "another user's shared file, saved by a second user"},
            {Situation::ReadOnlyFile, "read-only file, saved by root"},
            {Situation::HardLink, "hard link"},
            {Situation::SymbolicLink, "symbolic link"}};
        for (const auto& [writer, writerName] : writers) {
            for (const auto& [situation, situationName] : situations)
                QTest::addRow("%s, %s", writerName, situationName) << int(writer) << int(situation);
        }
    }
    void writerKeepsTheFile()
    {
        QFETCH(int, writer);
        QFETCH(int, situation);
        if (::geteuid() != 0)
            QSKIP("files of other users need root; run the tests as root");
        const std::optional<UserIds> owner = systemUser(QStringLiteral("kelvane-owner"));
        const std::optional<UserIds> saver = systemUser(QStringLiteral("nobody"));
        QVERIFY2(owner && saver, "useradd made no user");
        QTemporaryDir dir;
        // Every user may make files here, as in a shared project folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        const QString file = dir.filePath(QStringLiteral("kept file"));
        QVERIFY(writeBytes(file, oldBytes));
        QString target = file;
        QStringList names{QStringLiteral("kept file")};
        switch (Situation(situation)) {
        case Situation::OtherUsersFile:
        case Situation::OtherUsersSharedFile: {
            const int mode = Situation(situation) == Situation::OtherUsersFile ? 0640 : 0666;
            QVERIFY(::chown(QFile::encodeName(file).constData(), owner->uid, owner->gid) == 0);
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
            break;
        }
        case Situation::ReadOnlyFile:
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
            break;
        case Situation::HardLink:
            target = dir.filePath(QStringLiteral("second name"));
            QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0);
            names << QStringLiteral("second name");
            break;
        case Situation::SymbolicLink:
            target = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(file, target));
            names << QStringLiteral("link");
            break;
        }
        const FileIds expected = idsOf(file);
        const bool bySecondUser = Situation(situation) == Situation::OtherUsersSharedFile;
        if (bySecondUser)
            m_resultOwner = saver;
        const auto noOwner = qScopeGuard([this] { m_resultOwner.reset(); });

        const Outcome outcome = write(Writer(writer), target, false, [&](const std::function<void()>& save) {
            std::optional<ActingAs> asSaver;
            if (bySecondUser) {
                asSaver.emplace(*saver);
                QVERIFY(asSaver->acting());
            }
            save();
        });

        QVERIFY2(outcome.messages.isEmpty(), qPrintable(outcome.messages.join(QLatin1Char('\n'))));
        QVERIFY(outcome.stateSaved);
        const QString lineEnd = Writer(writer) == Writer::ResultMove ? QString() : QStringLiteral("\r\n");
        QCOMPARE(fileBytes(target), (payload + lineEnd).toLatin1());
        QCOMPARE(fileBytes(file), (payload + lineEnd).toLatin1());
        const FileIds got = idsOf(file);
        QCOMPARE(got.uid, expected.uid);
        QCOMPARE(got.gid, expected.gid);
        QCOMPARE(got.mode, expected.mode);
        QCOMPARE(got.links, expected.links);
        // Written in place where a new file could not be the old one's.
        if (bySecondUser || Situation(situation) == Situation::HardLink)
            QCOMPARE(got.inode, expected.inode);
        if (Situation(situation) == Situation::SymbolicLink)
            QCOMPARE(QFileInfo(target).symLinkTarget(), file);
        names.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), names);
    }

    // The engine's input on a full disk: the run form with the system's reason, no part of the file left,
    // no engine started.
    void engineInputOnAFullDisk()
    {
        SmallDisk disk("64k");
        if (!disk.mounted())
            QSKIP("mounting a small tmpfs needs root (CAP_SYS_ADMIN); run the tests as root to try real "
                  "failures");
        MainWindowFixture f;
        FakePrograms fakes(f.dir.path());
        f.settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
        f.settings.write(Settings::files, Settings::tmpDir, disk.path() + QLatin1Char('/'));
        f.window->solving().control().findChild<QCheckBox*>(QStringLiteral("chkCpp"))->setChecked(false);
        f.type(payload);
        f.dialogs.expectErrorStart(QStringLiteral("error occurred during problem solution\nreport code: "));
        f.window->solving().runSolve();
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
        const QString message = f.dialogs.messages().value(0);
        QVERIFY2(message.startsWith(QStringLiteral("error occurred during problem solution\nreport code: ")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(fakes.runCount(QStringLiteral("engine")), 0);
        QVERIFY(!f.state.solveRunning());
    }
};

QTEST_MAIN(TestFailedWrites)
#include "tst_failedwrites.moc"
