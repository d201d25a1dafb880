// Temporary names, the engine path form and command lines: what reaches an external program.
#include "core/Settings.h"
#include "run/CommandLine.h"
#include "run/EnginePath.h"
#include "run/ProgramRun.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvane;
using kelvane::test::FakePrograms;
using kelvane::test::ScriptedDialogs;

namespace {
// The engine form of a path: the slash form with drive letters on Windows; elsewhere the path unchanged.
QString onWindowsElse([[maybe_unused]] const char* windows, [[maybe_unused]] const char* elsewhere)
{
#ifdef Q_OS_WIN
    // The branch is chosen at compile time, so each build uses only one of the two strings;
    // [[maybe_unused]] keeps the other parameter from drawing a warning.
    return QString::fromUtf8(windows);
#else
    return QString::fromUtf8(elsewhere);
#endif
}
} // namespace

class TestEnginePaths : public QObject
{
    Q_OBJECT

private:
    // Opening for WriteOnly creates the file empty, or empties it if it already exists; QFile
    // closes it when `file` goes out of scope.
    static void touch(const QString& name)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    // On Windows a drive letter becomes "//" plus the letter and backslashes become slashes. A
    // drive with no root after it gets "/./", so "D:data\\run1.crs" becomes "//D/./data/run1.crs".
    // A network name keeps its leading double slash, and text with no drive, such as "C", passes
    // through.
    void engineForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
#ifndef Q_OS_WIN
        // A backslash is an ordinary character of a file name: a\b is another folder than a/b.
        QTest::newRow("backslash in a name") << "/tmp/a\\b/kvtf101.tm0"
                                             << "/tmp/a\\b/kvtf101.tm0";
        QTest::newRow("drive-like name") << "C:\\TEMP\\"
                                         << "C:\\TEMP\\";
        QTest::newRow("relative with backslashes") << "results\\a.crs"
                                                   << "results\\a.crs";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("native path unchanged") << "/tmp/run 1/a..b/./x.crs"
                                               << "/tmp/run 1/a..b/./x.crs";
#else
        QTest::newRow("drive root path") << "C:\\TEMP\\kvtf101.tm0"
                                         << "//C/TEMP/kvtf101.tm0";
        QTest::newRow("lower-case drive, blanks") << "c:\\Program Files\\cable\\lib"
                                                  << "//c/Program Files/cable/lib";
        QTest::newRow("trailing separator") << "C:\\TEMP\\"
                                            << "//C/TEMP/";
        QTest::newRow("drive root") << "C:\\"
                                    << "//C/";
        QTest::newRow("drive without root") << "D:data\\run1.crs"
                                            << "//D/./data/run1.crs";
        QTest::newRow("bare drive") << "C:"
                                    << "//C/./";
        QTest::newRow("network name") << "\\\\server\\share\\x.cab"
                                      << "//server/share/x.cab";
        QTest::newRow("relative") << "results\\a.crs"
                                  << "results/a.crs";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("native path unchanged") << "/tmp/run 1/a..b/./x.crs"
                                               << "/tmp/run 1/a..b/./x.crs";
        QTest::newRow("one character") << "C"
                                       << "C";
#endif
    }
    void engineForm()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(toEnginePath(path), expected);
    }

    void quoting()
    {
        // engineArg wraps the engine form in double quotes. On Windows the result is the two
        // quotes around the 9 characters of "//C/TEMP/", which is 11 characters, so nothing is
        // added to escape the trailing slash.
        QCOMPARE(engineArg(QStringLiteral("C:\\TEMP\\")), onWindowsElse("\"//C/TEMP/\"", "\"C:\\TEMP\\\""));
#ifdef Q_OS_WIN
        QCOMPARE(engineArg(QStringLiteral("C:\\TEMP\\")).size(), 11);
#endif
        // An empty argument is still written as a pair of quotes, so it stays one argument in the
        // text.
        QCOMPARE(quoteArg(QString()), QStringLiteral("\"\""));
        // A double quote inside the argument is not escaped: a"b becomes "a"b".
        QCOMPARE(quoteArg(QStringLiteral("a\"b")), QStringLiteral("\"a\"b\""));
    }

    // Names of a fresh series in a directory holding some files already: the counter moves on with every
    // candidate tried and skips names in use.
    void nameSequence_data()
    {
        // Each name is "kvtf", a counter starting at 101, ".tm" and a one-digit series.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty directory")
            << QStringList{} << 3
            << QStringList{QStringLiteral("kvtf101.tm0"), QStringLiteral("kvtf102.tm0"),
                           QStringLiteral("kvtf103.tm0")};
        QTest::newRow("first name taken")
            << QStringList{QStringLiteral("kvtf101.tm0")} << 2
            << QStringList{QStringLiteral("kvtf102.tm0"), QStringLiteral("kvtf103.tm0")};
        // 101 is free and given; 102 and 103 are in use and skipped, so the second call gives 104,
        // not 102.
        QTest::newRow("names in the middle taken")
            << QStringList{QStringLiteral("kvtf102.tm0"), QStringLiteral("kvtf103.tm0")} << 2
            << QStringList{QStringLiteral("kvtf101.tm0"), QStringLiteral("kvtf104.tm0")};
        // Only the exact ".tm0" name counts as in use; a file ending ".tm1" or ".tm" does not
        // block kvtf101.tm0.
        QTest::newRow("other series do not count")
            << QStringList{QStringLiteral("kvtf101.tm1"), QStringLiteral("kvtf101.tm")} << 1
            << QStringList{QStringLiteral("kvtf101.tm0")};
    }
    void nameSequence()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, calls);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString& name : existing)
            touch(dir.filePath(name));
        TempNames names;
        QStringList got;
        for (int i = 0; i < calls; ++i)
            got << names.next(QDir::toNativeSeparators(dir.path()) + QDir::separator());
        QStringList want;
        for (const QString& name : expected)
            want << QDir::toNativeSeparators(dir.filePath(name));
        QCOMPARE(got, want);
    }

    // Where the series wraps: after 999 the next series, after series 9 series 0 again.
    void wrap_data()
    {
        QTest::addColumn<int>("takenBefore"); // candidates used up before the name of interest
        QTest::addColumn<QString>("expected");
        // The counter runs 101 to 999, which is 899 names a series; with 898 used up, the 899th
        // name is kvtf999.tm0.
        QTest::newRow("last of series 0") << 898 << "kvtf999.tm0";
        QTest::newRow("first of series 1") << 899 << "kvtf101.tm1";
        // 899 * 4 names used up fill series 0 through 3, so the next name is the first of series
        // 4.
        QTest::newRow("after tm3 comes tm4") << 899 * 4 << "kvtf101.tm4";
        QTest::newRow("last of series 9") << 899 * 10 - 1 << "kvtf999.tm9";
        // 899 * 10 = 8990 names use up all ten series, so the next name starts series 0 again at
        // 101.
        QTest::newRow("series 9 wraps to 0") << 899 * 10 << "kvtf101.tm0";
    }
    void wrap()
    {
        QFETCH(int, takenBefore);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString directory = dir.path();
        TempNames names;
        // Each name used and let go, as a run's files are.
        for (int i = 0; i < takenBefore; ++i)
            names.release(names.next(directory));
        QCOMPARE(QFileInfo(names.next(directory)).fileName(), expected);
    }

    // Two windows share the temporary folder, each with its own series: a name one of them holds is never
    // the other's, also while no file of that name exists yet (a result the engine has still to write).
    // Let go, a name is free again and no claim is left behind.
    void windowsSharingAFolderNeverShareAName()
    {
        QTemporaryDir dir;
        // The directory is passed with its trailing '/' already in place.
        const QString directory = dir.path() + QLatin1Char('/');
        TempNames first;
        TempNames second;
        const QString input = first.next(directory);
        touch(input);
        const QString result = first.next(directory); // not written yet
        const QString other = second.next(directory);
        // 101 has a file and 102 is only claimed by `first`, so `second` skips both and gets 103.
        QCOMPARE(QFileInfo(other).fileName(), QStringLiteral("kvtf103.tm0"));
        QVERIFY(QFileInfo::exists(TempNames::claimName(result)));
        // The claim for a name is a file of its own, named by claimName and created with mode
        // 0600.
        QCOMPARE(kelvane::test::fileMode(TempNames::claimName(result)), 0600);

        QFile::remove(input);
        // release takes a list of names as well as one name.
        first.release({input, result});
        second.release(other);
        // Hidden files are listed too, so this also shows that no claim file is left once every
        // name is released.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        TempNames third;
        // With nothing left in the folder, a new TempNames starts over at 101.
        QCOMPARE(third.next(directory), directory + QStringLiteral("kvtf101.tm0"));
    }

    // A name is held until it is let go, or until its window goes.
    void namesGoWithTheirWindow()
    {
        QTemporaryDir dir;
        QString held;
        {
            TempNames names;
            held = names.next(dir.path());
            TempNames other;
            // While `names` holds its name, `other` is given a different one.
            QVERIFY(other.next(dir.path()) != held);
        }
        // Both objects are destroyed at the closing brace, and their claims go with them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Names kept for jobs that outlive the run stay claimed after it; a later run adopts them (its claim
    // made again where it went) and lets them go when the jobs are done.
    void keptNamesOutliveTheirRun()
    {
        QTemporaryDir dir;
        QString kept;
        QString lost;
        {
            TempNames names;
            kept = names.next(dir.path());
            lost = names.next(dir.path());
            // keep marks the names so that the destructor at the closing brace leaves their claims
            // in place.
            names.keep({kept, lost});
        }
        QVERIFY(QFileInfo::exists(TempNames::claimName(kept)));
        TempNames other;
        const QString fresh = other.next(dir.path());
        QVERIFY(fresh != kept && fresh != lost);
        // Removing lost's claim by hand sets up the case in which adopt has to make the claim
        // again.
        QFile::remove(TempNames::claimName(lost));
        TempNames later;
        later.adopt({kept, lost});
        QVERIFY(QFileInfo::exists(TempNames::claimName(lost)));
        later.release({kept, lost});
        other.release(fresh);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A folder where no claim can be made ends the search with the system's reason.
    void folderWithoutClaims()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        // TmpDir points at a folder that doesn't exist, so no claim can be made there.
        settings.write(Settings::files, Settings::tmpDir, dir.filePath(QStringLiteral("missing")));
        TempNames names;
        ScriptedDialogs dialogs;
        dialogs.expectErrorStart(QStringLiteral("error occurred generating temp names\nreport code: "));
        // On failure makeTempName shows one error box and returns an empty string.
        QCOMPARE(makeTempName(names, settings, dialogs), QString());
        QCOMPARE(dialogs.shown().size(), 1);
        const QString text = dialogs.shown().first().message.text;
        // The text must begin with the fixed message and also contain the system's reason for the
        // missing folder.
        QVERIFY2(text.startsWith(QStringLiteral("error occurred generating temp names\nreport code: ")) &&
                     text.contains(QStringLiteral("No such file or directory")),
                 qPrintable(text));
    }

    // A directory given without a trailing separator gets one before the file name.
    void directoryWithoutSeparatorGetsOne()
    {
        QTemporaryDir dir;
        TempNames names;
        QCOMPARE(names.next(dir.path()), dir.path() + QDir::separator() + QStringLiteral("kvtf101.tm0"));
    }

    // An absent or empty "TmpDir" means the system's temporary folder (TMPDIR), not the working directory,
    // for the names and for the engine's "-tmpdir" alike.
    void settingAbsentOrEmpty_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("absent") << false;
        QTest::newRow("stored empty") << true;
    }
    void settingAbsentOrEmpty()
    {
        QFETCH(bool, stored);
        QTemporaryDir dir;
        QTemporaryDir work;
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        if (stored)
            settings.write(Settings::files, Settings::tmpDir, QString());
        QTemporaryDir system;
        // TMPDIR and the working directory are changed for the process, so both are saved here and
        // put back before the first QCOMPARE. A failing QCOMPARE returns from the function at once
        // and would skip the restoring.
        const QByteArray previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", system.path().toLocal8Bit());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        TempNames names;
        ScriptedDialogs dialogs;
        const QString name = makeTempName(names, settings, dialogs);
        // TempNames::directory gives the folder from the settings with native separators; here
        // that is the TMPDIR folder.
        const QString directory = TempNames::directory(settings);
        QDir::setCurrent(previous);
        qputenv("TMPDIR", previousTmp);
        QCOMPARE(name,
                 QDir::toNativeSeparators(system.path()) + QDir::separator() + QStringLiteral("kvtf101.tm0"));
        QCOMPARE(directory, QDir::toNativeSeparators(system.path()));
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Every one of the 8,990 names in use: one full cycle, then the error report and an empty name.
    void fullDirectoryFailsAfterOneCycle()
    {
        QTemporaryDir dir;
        // 10 series times counters 101 to 999 gives 8990 files, so every name is in use.
        for (int series = 0; series < 10; ++series) {
            for (int counter = 101; counter <= 999; ++counter)
                touch(dir.filePath(QStringLiteral("kvtf%1.tm%2").arg(counter).arg(series)));
        }
        Settings settings(dir.filePath(QStringLiteral("k.conf")));
        settings.write(Settings::files, Settings::tmpDir, dir.path());
        TempNames names;
        ScriptedDialogs dialogs;
        dialogs.expectErrorStart(QStringLiteral("error occurred generating temp names\nreport code: "));
        QCOMPARE(makeTempName(names, settings, dialogs), QString());
        QCOMPARE(dialogs.shown().size(), 1);
        const MessageSpec& box = dialogs.shown().first().message;
        // The failure box has the title "Error" and the exclamation icon.
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, MessageIcon::Exclamation);
        QVERIFY(box.text.startsWith(QStringLiteral("error occurred generating temp names\nreport code: ")));
        // A freed name is found again by the same series.
        QFile::remove(dir.filePath(QStringLiteral("kvtf500.tm3")));
        // After the failed search, next is called with the directory directly and returns the one
        // freed name.
        QCOMPARE(names.next(dir.path()), dir.filePath(QStringLiteral("kvtf500.tm3")));
    }

    // text() writes each fragment as given and each file quoted in engine form, with any prefix
    // such as "-I" put right before the quote. arguments() splits the fragments on blanks and
    // gives each file as one argument, with no quotes and its prefix in front.
    void commandLineText_data()
    {
        QTest::addColumn<QString>("rendered");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expectedArguments");
        {
            CommandLine c(QStringLiteral("C:\\CABLE\\cpp.exe"));
            c.addFragment(QStringLiteral(" -nostdinc "))
                .addFile(QStringLiteral("C:\\CABLE\\LIB"), QStringLiteral("-I"));
            c.addFragment(QStringLiteral(" ")).addFile(QStringLiteral("C:\\TEMP\\kvtf101.tm0"));
            QTest::newRow("include prefix")
                << c.text()
                << onWindowsElse(
                       "C:\\CABLE\\cpp.exe -nostdinc -I\"//C/CABLE/LIB\" \"//C/TEMP/kvtf101.tm0\"",
                       "C:\\CABLE\\cpp.exe -nostdinc -I\"C:\\CABLE\\LIB\" \"C:\\TEMP\\kvtf101.tm0\"")
                << c.arguments()
                << QStringList{QStringLiteral("-nostdinc"),
                               onWindowsElse("-I//C/CABLE/LIB", "-IC:\\CABLE\\LIB"),
                               onWindowsElse("//C/TEMP/kvtf101.tm0", "C:\\TEMP\\kvtf101.tm0")};
        }
        {
            CommandLine options;
            options.addFragment(QStringLiteral(" -nodes"))
                .addFragment(QStringLiteral(" 1"))
                .addFragment(QStringLiteral(" 25"));
            // append copies another CommandLine's fragments in place, so " -nodes 1 25" appears
            // between -unlink and -tmpdir.
            CommandLine c(QStringLiteral("/opt/cable"));
            c.addFragment(QStringLiteral(" -unlink"))
                .append(options)
                .addFragment(QStringLiteral(" -tmpdir "))
                .addFile(QString());
            // An empty file name is written as "" in the text and still gives an argument, an
            // empty one, in the list.
            QTest::newRow("appended fragments, empty file")
                << c.text() << "/opt/cable -unlink -nodes 1 25 -tmpdir \"\"" << c.arguments()
                << QStringList{QStringLiteral("-unlink"), QStringLiteral("-nodes"),  QStringLiteral("1"),
                               QStringLiteral("25"),      QStringLiteral("-tmpdir"), QStringLiteral("")};
        }
    }
    void commandLineText()
    {
        QFETCH(QString, rendered);
        QFETCH(QString, expected);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expectedArguments);
        QCOMPARE(rendered, expected);
        QCOMPARE(arguments, expectedArguments);
    }

    void commandLineArguments()
    {
        CommandLine c(QStringLiteral("prog"));
        c.addFragment(QStringLiteral(" -nostdinc ")).addFile(QStringLiteral("C:\\L"), QStringLiteral("-I"));
        c.addFragment(QStringLiteral(" -sample  0.5")).addFile(QStringLiteral("a b"));
        // The two blanks in " -sample  0.5" give no empty argument.
        QCOMPARE(c.arguments(),
                 (QStringList{QStringLiteral("-nostdinc"), onWindowsElse("-I//C/L", "-IC:\\L"),
                              QStringLiteral("-sample"), QStringLiteral("0.5"), QStringLiteral("a b")}));
        // tail() is the text after the program. The file comes right after "0.5" with no blank, as
        // 0.5"a b", yet arguments() still gives "a b" on its own.
        QCOMPARE(c.tail(), onWindowsElse(" -nostdinc -I\"//C/L\" -sample  0.5\"a b\"",
                                         " -nostdinc -I\"C:\\L\" -sample  0.5\"a b\""));
    }

    // A file name that a shell would split or expand reaches the program as one unchanged argument.
    void oddNamesReachTheProgramUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "run 1/mooring line.cab";
        QTest::newRow("double quote") << "say \"hi\".cab";
        QTest::newRow("command substitution") << "$(touch pwned).cab";
        QTest::newRow("semicolon and ampersand") << "a;b&c|d.cab";
        QTest::newRow("newline") << "two\nlines.cab";
        QTest::newRow("non-ASCII letters") << "Ölplattform ÆØÅ ß.cab";
        QTest::newRow("backquote and star") << "`id` *.cab";
    }
    void oddNamesReachTheProgramUnchanged()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        FakePrograms fakes(dir.path());
        const QString previous = QDir::currentPath();
        // The working directory is the temporary folder, so if a shell ran the name's $(touch
        // pwned), the file "pwned" would appear there and the last check would see it.
        QDir::setCurrent(dir.path());
        // FakePrograms::path gives the path of the program named "quillon", and lastArguments
        // reads back the arguments it was started with.
        CommandLine c(FakePrograms::path(QStringLiteral("quillon")));
        c.addFragment(QStringLiteral(" -in ")).addFile(dir.filePath(name));
        c.addFragment(QStringLiteral(" -out ")).addFile(dir.filePath(QStringLiteral("out.m")));
        auto* run = new ProgramRun(c);
        run->start();
        // waitUntilOver waits for the run to end and fails the check if it doesn't.
        QVERIFY(kelvane::test::waitUntilOver(run));
        // The working directory is put back before the comparisons, which return early on a
        // failure.
        QDir::setCurrent(previous);
        QCOMPARE(fakes.lastArguments(QStringLiteral("quillon")),
                 (QStringList{QStringLiteral("-in"), dir.filePath(name), QStringLiteral("-out"),
                              dir.filePath(QStringLiteral("out.m"))}));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
    }

    void programThatCannotStart()
    {
        // Starting a program that doesn't exist throws FailureError.
        QVERIFY_THROWS_EXCEPTION(FailureError, startProgram(CommandLine(QStringLiteral("/no/such/program"))));
    }
};

// QTEST_MAIN runs each private slot; the .moc include is needed for the Q_OBJECT class in this
// file.
QTEST_MAIN(TestEnginePaths)
#include "tst_enginepaths.moc"
