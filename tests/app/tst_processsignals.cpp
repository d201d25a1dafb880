// Signals that would end the program with the user's text: the end of the session becomes an event of the
// interface thread, and a file size limit becomes a failed write.
#include "app/ProcessSignals.h"
#include "core/Failure.h"
#include "core/SafeFile.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace kelvane;

class TestProcessSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The process lives on; the signal arrives on the interface thread.
    void terminationBecomesAnEvent_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationBecomesAnEvent()
    {
        QFETCH(int, signalNumber);
        ProcessSignals handlers;
        QSignalSpy requested(&handlers, &ProcessSignals::terminationRequested);
        QCOMPARE(::raise(signalNumber), 0);
        QVERIFY(requested.wait());
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.constFirst().constFirst().toInt(), signalNumber);
    }

    // Started under nohup, a hangup is still ignored.
    void ignoredHangupStaysIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction before = {};
        ::sigaction(SIGHUP, &ignore, &before);
        {
            ProcessSignals handlers;
            QSignalSpy requested(&handlers, &ProcessSignals::terminationRequested);
            QCOMPARE(::raise(SIGHUP), 0);
            QCOMPARE(::raise(SIGTERM), 0); // arrives after a hangup that was let through
            QVERIFY(requested.wait());
            QCOMPARE(requested.size(), 1);
            QCOMPARE(requested.constFirst().constFirst().toInt(), SIGTERM);
        }
        ::sigaction(SIGHUP, &before, nullptr);
    }

    // A write past `ulimit -f` fails with the system's reason; the process is not ended by SIGXFSZ.
    void fileSizeLimitFailsTheWrite()
    {
        ProcessSignals handlers;
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("problem.cab"));
        rlimit before = {};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit lowered = before;
        lowered.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        QString reason;
        try {
            writeFileSafely(name, QByteArray(10000, 'x'));
        } catch (const FailureError& error) {
            reason = error.failure().description;
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        QCOMPARE(reason, QStringLiteral("File too large"));
    }

    // Programs started from here react to these signals as they would without Kelvane.
    void programsStartedKeepTheDefaults_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGXFSZ") << SIGXFSZ;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void programsStartedKeepTheDefaults()
    {
        QFETCH(int, signalNumber);
        ProcessSignals handlers;
        QProcess program;
        program.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("kill -%1 $$; exit 7").arg(signalNumber)});
        QVERIFY(program.waitForFinished(-1));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.exitCode(), signalNumber);
    }
};

QTEST_GUILESS_MAIN(TestProcessSignals)
#include "tst_processsignals.moc"
