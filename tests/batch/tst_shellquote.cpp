// Shell quoting against bash's own reading: any bytes but NUL come back exactly.
#include "batch/BatchPlan.h"
#include "batch/JobFiles.h"
#include "batch/ShellQuote.h"
#include "batch/SlurmCommands.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;

class TestShellQuote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A cluster job's script hands the engine its files as named: on Linux a backslash is part of a
    // folder's name, not a separator.
    void jobScriptKeepsNamesAsTheyAre()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath(QStringLiteral("a\\b/"));
        QVERIFY(QDir().mkpath(work));
        test::FakePrograms fakes(dir.path());
        BatchPlan plan;
        plan.engine = test::FakePrograms::path(QStringLiteral("engine"));
        const JobFiles files{work + QStringLiteral("kvtf101.tm0"), work + QStringLiteral("kvtf102.tm0"),
                             work + QStringLiteral("run.crs")};
        QVERIFY(test::writeBytes(files.input, "SECTION line\r\n"));
        const QString script = dir.filePath(QStringLiteral("job.sh"));
        QVERIFY(
            test::writeBytes(script, jobScript(plan, files, dir.filePath(QStringLiteral("job.log")), work)));
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {script});
        QVERIFY(sh.waitForFinished(test::patience));
        const QStringList arguments = fakes.lastArguments(QStringLiteral("engine"));
        QCOMPARE(arguments.mid(arguments.indexOf(QStringLiteral("-in"))),
                 (QStringList{QStringLiteral("-in"), files.input, QStringLiteral("-out"), files.result,
                              QStringLiteral("-tmpdir"), work}));
        QVERIFY(QFileInfo::exists(files.result));
    }

    void bashReadsBackEveryArgument()
    {
        QList<QByteArray> arguments = {"",
                                       "'",
                                       "''",
                                       "it's",
                                       "\\'",
                                       "$(touch pwned)",
                                       "`touch pwned`",
                                       "${HOME}",
                                       "a b\tc\nd",
                                       "-n",
                                       "*",
                                       "!!",
                                       "\xff\xfe\x80 not UTF-8",
                                       "semi;colon|pipe&amp>out<in",
                                       "\"double\""};
        QRandomGenerator random(20261214);
        for (int i = 0; i < 300; ++i) {
            QByteArray bytes(random.bounded(0, 40), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random.bounded(1, 256));
            arguments << bytes;
        }

        // A script file, so that the bytes reach bash untouched by any text conversion.
        QTemporaryDir dir;
        QByteArray script = "printf '%s\\0'";
        for (const QByteArray& argument : arguments)
            script += ' ' + shellQuote(argument);
        script += '\n';
        const QString file = dir.filePath(QStringLiteral("args.sh"));
        QVERIFY(test::writeBytes(file, script));
        QProcess bash;
        bash.setWorkingDirectory(dir.path());
        bash.start(QStringLiteral("bash"), {file});
        QVERIFY(bash.waitForFinished(60000));
        QCOMPARE(bash.exitCode(), 0);
        QList<QByteArray> read = bash.readAllStandardOutput().split('\0');
        QCOMPARE(read.takeLast(), QByteArray());
        QCOMPARE(read.size(), arguments.size());
        for (int i = 0; i < arguments.size(); ++i)
            QCOMPARE(read[i].toHex(), arguments[i].toHex());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    }
};

QTEST_MAIN(TestShellQuote)
#include "tst_shellquote.moc"
