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
QString leaveOrphan(const QString& folder, const QString& base, const RecoveredText& content, qint64 ownerPid)
{
    QDir().mkpath(folder);
    writeBytes(QDir(folder).filePath(base + QStringLiteral(".kvr")), RecoveryStore::encode(content));
    writeBytes(QDir(folder).filePath(base + QStringLiteral(".lock")),
               QByteArray::number(ownerPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
    return QDir(folder).filePath(base + QStringLiteral(".kvr"));
}

// A close sequence ends every event loop of the application for good; an exec that ends at once lets
// later loops run again.
void restartEventLoops()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QCoreApplication::exec();
}

const QString unsaved = QStringLiteral("SECTION line\n  length = 100 \u00e9\u00a0\n\tbuoy\r");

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
        f.dialogs.answer(Button::Ok); // the missing engine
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
            QVERIFY(f.state.textChanged());
            QCOMPARE(f.state.problemFile(), named);
            QCOMPARE(f.state.problemEncoding(), TextEncoding::Utf8WithBom);
            QCOMPARE(f.window->windowTitle(), QStringLiteral("Kelvane: ") + named);
        } else {
            QCOMPARE(f.editor().text(), QString());
            QVERIFY(!f.state.textChanged());
        }
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
