// Shell quoting against bash's own reading: any bytes but NUL come back exactly.
#include "batch/ShellQuote.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;

class TestShellQuote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
