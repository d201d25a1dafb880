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

namespace {
// Builds a QStringList from UTF-8 C strings so that the data rows below can list expected words
// briefly.
QStringList words(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* word : list)
        result << QString::fromUtf8(word);
    return result;
}
} // namespace

// Each private slot is one test, and a slot ending in _data feeds rows to the slot of the same
// name without the suffix; QTest runs them in declaration order.
class TestShellQuote : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A cluster job's script hands the engine its files as named: on Linux a backslash is part of a
    // folder's name, not a separator.
    void jobScriptKeepsNamesAsTheyAre()
    {
        QTemporaryDir dir;
        // The C++ literal is the characters a, backslash, b, slash. The trailing slash lets the
        // file names below be appended directly, so every job file sits inside the folder whose
        // name holds the backslash.
        const QString work = dir.filePath(QStringLiteral("a\\b/"));
        QVERIFY(QDir().mkpath(work));
        // The fake engine records the arguments it was called with, so lastArguments below can
        // read back what the script passed.
        test::FakePrograms fakes(dir.path());
        BatchPlan plan;
        plan.engine = test::FakePrograms::path(QStringLiteral("engine"));
        const JobFiles files{work + QStringLiteral("kvtf101.tm0"), work + QStringLiteral("kvtf102.tm0"),
                             work + QStringLiteral("run.crs")};
        // Only the input is written beforehand; the result checked at the end must come from the
        // engine run by the script.
        QVERIFY(test::writeBytes(files.input, "SECTION line\r\n"));
        const QString script = dir.filePath(QStringLiteral("job.sh"));
        QVERIFY(
            test::writeBytes(script, jobScript(plan, files, dir.filePath(QStringLiteral("job.log")), work)));
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {script});
        QVERIFY(sh.waitForFinished(test::patience));
        const QStringList arguments = fakes.lastArguments(QStringLiteral("engine"));
        // Only the tail from "-in" onward is compared. The engine must receive each path with its
        // backslash unchanged and the work folder as the temporary folder.
        QCOMPARE(arguments.mid(arguments.indexOf(QStringLiteral("-in"))),
                 (QStringList{QStringLiteral("-in"), files.input, QStringLiteral("-out"), files.result,
                              QStringLiteral("-tmpdir"), work}));
        QVERIFY(QFileInfo::exists(files.result));
    }

    void bashReadsBackEveryArgument()
    {
        // These cover the empty word, lone and nested quotes, command and variable substitution,
        // whitespace, an option-like word, glob and history characters, bytes that are not UTF-8,
        // operators and double quotes. The two "touch pwned" words would leave a file behind if
        // bash ever executed them, which the last check looks for.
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
        // A fixed seed makes any failure reproducible. There are 300 strings of 0 to 39 bytes, and
        // each byte is from 1 to 255 because the upper bound is exclusive. NUL is left out because
        // it is the output separator and an argument cannot carry it.
        QRandomGenerator random(20261214);
        for (int i = 0; i < 300; ++i) {
            QByteArray bytes(random.bounded(0, 40), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random.bounded(1, 256));
            arguments << bytes;
        }

        // A script file, so that the bytes reach bash untouched by any text conversion.
        QTemporaryDir dir;
        // printf prints each argument followed by a NUL, so the output splits back into exactly
        // the arguments given.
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
        // The NUL after the last argument leaves an empty final piece. For example, the arguments
        // "a" and "" print "a\0\0", which splits into "a", "" and "".
        QCOMPARE(read.takeLast(), QByteArray());
        QCOMPARE(read.size(), arguments.size());
        for (int i = 0; i < arguments.size(); ++i)
            QCOMPARE(read[i].toHex(), arguments[i].toHex());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    }

    // Extra sbatch options are split as a shell splits words: each case also against bash's own reading.
    void splitsAsAShellDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("blanks") << QStringLiteral("  --nice=0\t--exclusive \n")
                                << words({"--nice=0", "--exclusive"});
        QTest::newRow("single quotes")
            << QStringLiteral("--comment='two words'") << words({"--comment=two words"});
        QTest::newRow("double quotes")
            << QStringLiteral("--comment=\"two words\"") << words({"--comment=two words"});
        QTest::newRow("double quote inside single")
            << QStringLiteral("'say \"hi\"'") << words({"say \"hi\""});
        QTest::newRow("single quote inside double") << QStringLiteral("\"it's\"") << words({"it's"});
        QTest::newRow("backslash outside quotes") << QStringLiteral("a\\ b \\'c") << words({"a b", "'c"});
        QTest::newRow("backslash in double quotes")
            << QStringLiteral("\"a\\\"b\\\\c\\d\"") << words({"a\"b\\c\\d"});
        QTest::newRow("backslash in single quotes") << QStringLiteral("'a\\b'") << words({"a\\b"});
        QTest::newRow("empty quoted words") << QStringLiteral("'' \"\"") << words({"", ""});
        // Quoted and unquoted pieces with no blank between them form one word.
        QTest::newRow("joined pieces") << QStringLiteral("a'b c'\"d e\"f") << words({"ab cd ef"});
        QTest::newRow("nothing") << QStringLiteral("   ") << QStringList();
    }
    void splitsAsAShellDoes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        const ShellWords split = splitShellWords(text);
        QCOMPARE(split.error, QString());
        QCOMPARE(split.words, words);

        QProcess bash;
        // $0 is "split" and $1 is the text. The eval makes bash read the text as words into the
        // positional parameters. Without the $# test, printf would still print one empty string
        // when there are no words.
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral("eval \"set -- $1\"; [ $# -eq 0 ] || printf '%s\\0' \"$@\""),
                    QStringLiteral("split"), text});
        QVERIFY(bash.waitForFinished(60000));
        QList<QByteArray> read = bash.readAllStandardOutput().split('\0');
        // This drops the piece after the final NUL; with no words the output is empty, and this
        // leaves an empty list.
        read.removeLast();
        QStringList bashWords;
        for (const QByteArray& word : read)
            bashWords << QString::fromUtf8(word);
        QCOMPARE(split.words, bashWords);
    }

    void unmatchedQuotesAreErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("single") << QStringLiteral("--comment='two words");
        QTest::newRow("double") << QStringLiteral("--comment=\"two words");
        // In shell text this is "a\": the backslash escapes the would-be closing quote, so the
        // double quote stays open.
        QTest::newRow("escaped closing quote") << QStringLiteral("\"a\\\"");
        // A backslash at the end has nothing left to escape.
        QTest::newRow("trailing backslash") << QStringLiteral("a\\");
    }
    void unmatchedQuotesAreErrors()
    {
        QFETCH(QString, text);
        const ShellWords split = splitShellWords(text);
        QVERIFY(!split.error.isEmpty());
        // An error comes with no words at all, not with the words read so far.
        QVERIFY(split.words.isEmpty());
    }

    // Whatever the words, quoting them and splitting the text gives them back.
    void quotingRoundTrips()
    {
        QRandomGenerator random(20261215);
        // The alphabet mixes blanks, quotes, backslash, shell operators and non-ASCII letters.
        const QString alphabet = QStringLiteral(" \t\n'\"\\$`*?;&|<>(){}#=-_abcXYZ019\u00e9\u4e2d");
        for (int round = 0; round < 500; ++round) {
            QStringList words;
            // Each round has 0 to 5 words of 0 to 11 characters, so empty words and empty lists
            // are both covered.
            for (int w = random.bounded(0, 6); w > 0; --w) {
                QString word;
                for (int c = random.bounded(0, 12); c > 0; --c)
                    word += alphabet[random.bounded(int(alphabet.size()))];
                words << word;
            }
            QStringList quoted;
            for (const QString& word : words)
                quoted << QString::fromUtf8(shellQuote(word.toUtf8()));
            const ShellWords split = splitShellWords(quoted.join(QLatin1Char(' ')));
            QCOMPARE(split.error, QString());
            QCOMPARE(split.words, words);
            // What the window shows reads back the same.
            QCOMPARE(splitShellWords(shellDisplay(words)).words, words);
        }
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestShellQuote)
#include "tst_shellquote.moc"
