// Crash recovery of unsaved problem text: the recovery file follows the unsaved changes, and a file left by
// a program that ended is offered at the next start.
#include "MainWindowFixture.h"
#include "app/ProblemDocument.h"
#include "core/RecoveryStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// A window whose document keeps its unsaved text in a recovery folder of the test's own, written as soon
// as the event loop runs after a change.
struct RecoveryFixture : MainWindowFixture
{
    QString folder = path(QStringLiteral("recovery"));

    RecoveryFixture() { window->document().enableRecovery(std::make_unique<RecoveryStore>(folder), 0); }
    RecoveryStore& store() const { return *window->document().recovery(); }
    QStringList files() const { return QDir(folder).entryList({QStringLiteral("*.kvr")}, QDir::Files); }
};

// A process that has ended: its pid names no running program.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    process.waitForFinished(-1);
    return process.processId() ? process.processId() : 999999;
}

// A recovery file as a program that ended without a save left it, with the lock that named it.
QString leaveOrphan(const QString& folder, const QString& base, const QByteArray& bytes, qint64 ownerPid)
{
    QDir().mkpath(folder);
    writeBytes(QDir(folder).filePath(base + QStringLiteral(".kvr")), bytes);
    writeBytes(QDir(folder).filePath(base + QStringLiteral(".lock")),
               QByteArray::number(ownerPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
    return QDir(folder).filePath(base + QStringLiteral(".kvr"));
}

QString leaveOrphan(const QString& folder, const QString& base, const RecoveredText& content, qint64 ownerPid)
{
    return leaveOrphan(folder, base, RecoveryStore::encode(content), ownerPid);
}

// The permission bits of a file, as the system has them.
mode_t modeOf(const QString& fileName)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A close sequence ends every event loop of the application for good; an exec that ends at once lets
// later loops run again.
void restartEventLoops()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
}

const QString unsaved = QStringLiteral("SECTION line\n  length = 100 \u00e9\u00a0\n\tbuoy\r");

// Ways a recovery file comes to harm, applied to its encoded bytes.
enum class Harm { None, EarlierVersion, CutInText, ChangedByte, CutInHeader, NotRecovery, Empty };

QByteArray harmed(const RecoveredText& content, Harm harm)
{
    QByteArray bytes = RecoveryStore::encode(content);
    const qsizetype headerEnd = bytes.indexOf('\n', bytes.indexOf('\n') + 1);
    switch (harm) {
    case Harm::None:
        break;
    case Harm::EarlierVersion: {
        // Written before the header held the text's length and checksum.
        const QByteArray header = QByteArrayLiteral("{\"encoding\":\"utf-8\",\"file\":\"") +
                                  content.problemFile.toUtf8() + QByteArrayLiteral("\",\"time\":\"") +
                                  content.time.toUTC().toString(Qt::ISODateWithMs).toUtf8() + "\"}";
        bytes = QByteArrayLiteral("Kelvane recovery 1\n") + header + '\n' + content.text.toUtf8();
        break;
    }
    case Harm::CutInText:
        bytes.truncate(headerEnd + 1 + 12);
        break;
    case Harm::ChangedByte:
        bytes[headerEnd + 3] = 'X';
        break;
    case Harm::CutInHeader:
        bytes.truncate(headerEnd - 10);
        break;
    case Harm::NotRecovery:
        bytes = QByteArray("\x7f"
                           "ELF\x02\x01\x01\0\0\0",
                           10);
        break;
    case Harm::Empty:
        bytes.clear();
        break;
    }
    return bytes;
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Typing leaves a recovery file with the exact text, name and encoding; saving removes it.
    void followsUnsavedChanges_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("saved") << "save";
        QTest::newRow("discarded by New") << "new";
        QTest::newRow("program closed") << "close";
    }
    void followsUnsavedChanges()
    {
        QFETCH(QString, end);
        RecoveryFixture f;
        const QString problem = f.write(QStringLiteral("mooring.cab"), "caf\xe9\r\n");
        QVERIFY(f.window->document().openTextFile(problem));
        QSignalSpy saved(&f.store(), &RecoveryStore::saved);
        f.type(unsaved);
        QVERIFY(saved.wait());
        RecoveredText kept;
        QVERIFY(RecoveryStore::decode(fileBytes(f.store().fileName()), kept));
        QCOMPARE(kept.text, f.editor().text());
        QCOMPARE(kept.problemFile, problem);
        QCOMPARE(kept.encoding, TextEncoding::Latin1);

        QSignalSpy removed(&f.store(), &RecoveryStore::removed);
        if (end == QLatin1String("save")) {
            f.window->actions().fileSave->trigger();
        } else if (end == QLatin1String("new")) {
            f.dialogs.answer(Button::No);
            f.window->actions().fileNew->trigger();
        } else {
            f.dialogs.answer(Button::No);
            QVERIFY(f.window->closeSequence(CloseKind::WindowClose));
            restartEventLoops();
        }
        QVERIFY(!removed.isEmpty() || removed.wait());
        QCOMPARE(f.files(), QStringList());
    }

    // Before a solve the text is kept at once, without the idle wait.
    void keptBeforeASolve()
    {
        MainWindowFixture f;
        const QString folder = f.path(QStringLiteral("recovery"));
        f.window->document().enableRecovery(std::make_unique<RecoveryStore>(folder), 3600 * 1000);
        RecoveryStore& store = *f.window->document().recovery();
        QSignalSpy saved(&store, &RecoveryStore::saved);
        f.type(QStringLiteral("SECTION line"));
        f.settings.write(Settings::files, Settings::engine, QStringLiteral("/no/such/engine"));
        f.dialogs.expectError(QStringLiteral("could not find cable egine"));
        f.window->actions().solutionsSolve->trigger();
        QVERIFY(saved.wait());
        RecoveredText kept;
        QVERIFY(RecoveryStore::decode(fileBytes(store.fileName()), kept));
        QCOMPARE(kept.text, QStringLiteral("SECTION line"));
    }

    // At start-up a file whose program has ended is offered: Yes brings the text back exactly, changed,
    // under its name; No removes it. A file whose program still runs is not offered.
    void offeredAfterACrash_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes restores") << int(Button::Yes);
        QTest::newRow("No removes") << int(Button::No);
    }
    void offeredAfterACrash()
    {
        QFETCH(int, answer);
        RecoveryFixture f;
        const QString named = f.path(QStringLiteral("lost work.cab"));
        const RecoveredText lost{named, TextEncoding::Utf8WithBom, QDateTime::currentDateTime(), unsaved};
        const QString orphan = leaveOrphan(f.folder, QStringLiteral("1-1"), lost, endedProcessId());
        // Another Kelvane, still running, keeps its own file.
        const QString alive = leaveOrphan(f.folder, QStringLiteral("2-2"), lost, 0);
        QLockFile aliveLock(f.folder + QStringLiteral("/2-2.lock"));
        QFile::remove(f.folder + QStringLiteral("/2-2.lock"));
        QVERIFY(aliveLock.tryLock(0));

        f.dialogs.answer(Button(answer));
        QSignalSpy kept(f.window->document().recovery(), &RecoveryStore::saved);
        f.window->document().offerRecoveredText();
        if (Button(answer) == Button::Yes) {
            // The restored text is on the disk under this process's name before the old file goes.
            QVERIFY(QFile::exists(orphan));
            QVERIFY(kept.wait(10000));
        }

        const MessageSpec question = f.dialogs.shown().value(0).message;
        QCOMPARE(f.dialogs.shown().size(), 1);
        QVERIFY2(question.text.contains(named), qPrintable(question.text));
        QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No}));
        QVERIFY(!QFile::exists(orphan));
        QVERIFY(QFile::exists(alive));
        if (Button(answer) == Button::Yes) {
            QCOMPARE(f.editor().text(), unsaved);
            QVERIFY(f.document().textChanged());
            QCOMPARE(f.document().problemFile(), named);
            QCOMPARE(f.document().problemEncoding(), TextEncoding::Utf8WithBom);
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + named);
        } else {
            QCOMPARE(f.editor().text(), QString());
            QVERIFY(!f.document().textChanged());
        }
    }

    // A recovery file is the user's alone: a new file is 0600 and the folder 0700, also a folder that was
    // there with wider modes, whatever the umask.
    void privateToTheUser()
    {
        MainWindowFixture f;
        const QString folder = f.path(QStringLiteral("state/Kelvane/recovery"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        const mode_t umaskBefore = ::umask(022);
        f.window->document().enableRecovery(std::make_unique<RecoveryStore>(folder), 0);
        RecoveryStore& store = *f.window->document().recovery();
        QSignalSpy saved(&store, &RecoveryStore::saved);
        f.type(unsaved);
        const bool written = saved.wait();
        ::umask(umaskBefore);
        QVERIFY(written);
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(store.fileName()), mode_t(0600));
        // A later write keeps it so.
        f.type(QStringLiteral("more"));
        QVERIFY(saved.wait());
        QCOMPARE(modeOf(store.fileName()), mode_t(0600));
    }

    // A failed write is said once (crash recovery is off), not at every later write that fails too; after
    // a write that succeeds, a new failure is said again.
    void failedWriteToldOncePerStreak()
    {
        RecoveryFixture f;
        // The folder and the lock are fine, but a folder stands at the file's name.
        QVERIFY(QDir().mkpath(f.folder));
        QSignalSpy saved(&f.store(), &RecoveryStore::saved);
        QSignalSpy failed(&f.store(), &RecoveryStore::saveFailed);
        const auto typeAndWait = [&f](QSignalSpy& spy) {
            f.type(QStringLiteral("x"));
            return spy.wait();
        };
        const auto expectOff = [&f] {
            f.dialogs.expectErrorStart(
                QStringLiteral("crash recovery is off: could not write the recovery file ") +
                f.store().fileName() + QLatin1Char('\n'));
        };
        QVERIFY(typeAndWait(saved)); // takes the lock
        QVERIFY(QFile::remove(f.store().fileName()));
        QVERIFY(QDir().mkdir(f.store().fileName()));
        expectOff();

        QVERIFY(typeAndWait(failed));
        QVERIFY(typeAndWait(failed));
        QCOMPARE(f.dialogs.shown().size(), 1);
        const MessageSpec told = f.dialogs.shown().constFirst().message;
        QCOMPARE(told.title, QStringLiteral("Error"));
        QVERIFY2(
            told.text.startsWith(QStringLiteral("crash recovery is off: could not write the recovery file ") +
                                 f.store().fileName() + QLatin1Char('\n')),
            qPrintable(told.text));

        QVERIFY(QDir().rmdir(f.store().fileName()));
        QVERIFY(typeAndWait(saved));
        QVERIFY(QFile::remove(f.store().fileName()));
        QVERIFY(QDir().mkdir(f.store().fileName()));
        expectOff();
        QVERIFY(typeAndWait(failed));
        QCOMPARE(f.dialogs.shown().size(), 2);
        QCOMPARE(f.dialogs.problems(), QStringList());
    }

    // A file that is cut off or changed is not offered as whole: the question says what is wrong, No
    // removes it, Yes restores what it holds. A file with no readable text is offered for removal only; an
    // empty one (its program ended before the first write) goes without a question.
    void damagedFilesSayWhatIsWrong_data()
    {
        QTest::addColumn<int>("harm");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("damage"); // in the question; "" = the question of a whole file
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("restored"); // the editor's text after the answer
        const QString cut = unsaved.left(12);
        QTest::newRow("earlier version, whole")
            << int(Harm::EarlierVersion) << int(Button::Yes) << QString() << true << unsaved;
        QTest::newRow("cut in text, No")
            << int(Harm::CutInText) << int(Button::No)
            << QStringLiteral("it is cut off, with 12 of the 39 bytes of its text") << true << QString();
        QTest::newRow("cut in text, Yes")
            << int(Harm::CutInText) << int(Button::Yes) << QStringLiteral("it is cut off") << true << cut;
        QTest::newRow("changed byte, No")
            << int(Harm::ChangedByte) << int(Button::No)
            << QStringLiteral("its text does not match its checksum") << true << QString();
        QTest::newRow("cut in header, Yes removes")
            << int(Harm::CutInHeader) << int(Button::Yes)
            << QStringLiteral("cannot be restored: its header is damaged. Remove it?") << true << QString();
        QTest::newRow("not a recovery file, No keeps")
            << int(Harm::NotRecovery) << int(Button::No)
            << QStringLiteral("cannot be restored: it is not a recovery file. Remove it?") << false
            << QString();
        QTest::newRow("empty") << int(Harm::Empty) << -1 << QString() << true << QString();
    }
    void damagedFilesSayWhatIsWrong()
    {
        QFETCH(int, harm);
        QFETCH(int, answer);
        QFETCH(QString, damage);
        QFETCH(bool, removed);
        QFETCH(QString, restored);
        RecoveryFixture f;
        const QString named = f.path(QStringLiteral("mooring.cab"));
        const RecoveredText lost{named, TextEncoding::Utf8, QDateTime::currentDateTime(), unsaved};
        const QString orphan =
            leaveOrphan(f.folder, QStringLiteral("1-1"), harmed(lost, Harm(harm)), endedProcessId());

        if (answer >= 0)
            f.dialogs.answer(Button(answer));
        QSignalSpy kept(f.window->document().recovery(), &RecoveryStore::saved);
        f.window->document().offerRecoveredText();
        if (!restored.isEmpty())
            QVERIFY(kept.wait(10000));

        QCOMPARE(f.dialogs.problems(), QStringList());
        if (answer >= 0) {
            const MessageSpec question = f.dialogs.shown().value(0).message;
            QVERIFY2(question.text.contains(damage), qPrintable(question.text));
            QCOMPARE(question.buttons, (QList<Button>{Button::Yes, Button::No}));
            QCOMPARE(question.icon, damage.isEmpty() ? MessageIcon::Question : MessageIcon::Exclamation);
            if (!damage.isEmpty())
                QVERIFY2(question.text.contains(orphan), qPrintable(question.text));
        }
        QCOMPARE(!QFile::exists(orphan), removed);
        QCOMPARE(f.editor().text(), restored);
        QCOMPARE(f.document().textChanged(), !restored.isEmpty());
    }

    // Ended by the system (SIGTERM, SIGHUP), the program keeps the unsaved text before it ends: the file is
    // on the disk when the call returns, with no wait for the writer.
    void keptAtOnceWhenTheSystemEndsTheProgram()
    {
        MainWindowFixture f;
        const QString folder = f.path(QStringLiteral("recovery"));
        f.window->document().enableRecovery(std::make_unique<RecoveryStore>(folder), 3600 * 1000);
        f.type(unsaved);
        QCOMPARE(f.window->prepareToEndOnSignal(SIGTERM), 128 + SIGTERM);
        RecoveredText kept;
        QString damage;
        QVERIFY(RecoveryStore::decode(fileBytes(f.window->document().recovery()->fileName()), kept, &damage));
        QCOMPARE(damage, QString());
        QCOMPARE(kept.text, unsaved);
        QCOMPARE(f.dialogs.shown().size(), 0);
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
