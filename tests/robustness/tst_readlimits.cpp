// Every reader takes files up to its limit and refuses a larger one before reading it, with its command's
// message, the file's name, its size and the limit; nothing of the program's state changes. The large
// files are sparse, so they cost no disk and, refused, no memory.
#include "app/MainWindowFixture.h"

#include "app/EditorLanguage.h"
#include "app/ProblemDocument.h"
#include "core/ErrorReport.h"
#include "core/ReadLimits.h"
#include "core/SafeFile.h"
#include "library/KeywordHelp.h"
#include "library/KeywordHelpWindow.h"
#include "library/ObjectBrowser.h"
#include "library/TemplateInsertion.h"
#include "post/RunTabulator.h"
#include "post/TableWindow.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"

#include <QComboBox>
#include <QTest>
#include <cerrno>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// KeywordHelp and KeywordTips read the same keyword file under the same limit, through the help
// window and through the editor's language.
enum class Reader { Problem, Table, Template, Database, KeywordHelp, KeywordTips };

// A file of exactly size bytes that begins with head; the rest is blanks, or a hole when sparse.
bool makeFile(const QString& path, qint64 size, const QByteArray& head, bool sparse)
{
    // The file is opened for writing, which empties an existing file; the head is written first in
    // both modes.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // Resizing past the head leaves a hole that takes no disk space and reads as zeros.
    if (sparse)
        return file.resize(size);
    // Filled with 80-byte lines of 78 blanks and a CRLF, the last one cut short: size 100 with
    // head "x" gives 1 + 80 + 19 bytes.
    const QByteArray line = QByteArray(78, ' ') + "\r\n";
    for (qint64 left = size - head.size(); left > 0; left -= line.size()) {
        if (file.write(line.left(int(qMin<qint64>(left, line.size())))) < 0)
            return false;
    }
    // A head longer than size writes no blanks and makes this check fail.
    return file.size() == size;
}

// The expected refusal text, e.g. "f is 101 bytes, more than the 100 bytes allowed for a test
// file", with the size shown as the caller formatted it.
QString tooLarge(const QString& path, const QString& size, const ReadLimit& limit)
{
    return path + QStringLiteral(" is ") + size + QStringLiteral(", more than the ") + sizeText(limit.bytes) +
           QStringLiteral(" allowed for ") + QLatin1String(limit.what);
}

} // namespace

// Registered so that Reader can be a QTest data column.
Q_DECLARE_METATYPE(Reader)

class TestReadLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The same megabyte constant the limits are written in, as qint64, so the products below
        // do not overflow an int.
        constexpr qint64 mb = readLimits::megabyte;
        QTest::newRow("bytes") << qint64(700) << "700 bytes";
        QTest::newRow("a megabyte") << mb << "1 MB";
        // One byte over a megabyte shows as 1.1 MB, so a size just over a limit is never shown as
        // the limit itself.
        QTest::newRow("a byte over a megabyte") << mb + 1 << "1.1 MB";
        QTest::newRow("a gigabyte") << 1024 * mb << "1 GB";
        QTest::newRow("a byte over a gigabyte") << 1024 * mb + 1 << "1.1 GB";
        // 2560 megabytes is two and a half gigabytes.
        QTest::newRow("two and a half gigabytes") << 2560 * mb << "2.5 GB";
    }
    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }

    // The bound itself: a file of the limit's size is read whole, one byte more is refused unread.
    void boundary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        const ReadLimit limit{100, "a test file"};
        // Written with real blanks, so all 100 bytes must be read.
        QVERIFY(makeFile(path, 100, "x", false));
        QCOMPARE(readRegularFile(path, limit).size(), 100);
        // The same path is made again as a sparse file of 101 bytes, one over the limit; it must
        // be refused before any reading.
        QVERIFY(makeFile(path, 101, "x", true));
        try {
            readRegularFile(path, limit);
            QFAIL("a file over the limit was read");
        } catch (const FileTooLargeError& error) {
            // The refusal carries EFBIG, the system's "file too large" code.
            QCOMPARE(error.failure().code, EFBIG);
            QCOMPARE(error.failure().description,
                     path + QStringLiteral(" is 101 bytes, more than the 100 bytes "
                                           "allowed for a test file"));
        }
    }

    void readers_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<bool>("over");
        QTest::addColumn<qint64>("size");
        const std::pair<const char*, Reader> readers[] = {
            {"problem", Reader::Problem},          {"table", Reader::Table},
            {"template", Reader::Template},        {"object database", Reader::Database},
            {"keyword help", Reader::KeywordHelp}, {"keyword tips", Reader::KeywordTips},
        };
        // KeywordHelp and KeywordTips both fall to the default, the keyword help limit.
        const auto limitOf = [](Reader reader) {
            switch (reader) {
            case Reader::Problem:
                return readLimits::problemFile;
            case Reader::Table:
                return readLimits::table;
            case Reader::Template:
                return readLimits::templateFile;
            case Reader::Database:
                return readLimits::objectDatabase;
            default:
                return readLimits::keywordHelp;
            }
        };
        for (const auto& [name, reader] : readers) {
            const qint64 limit = limitOf(reader).bytes;
            // Reading a gigabyte through an editor is too much for a test: those limits are met by the
            // boundary test, and here only refused.
            if (limit < 1024 * readLimits::megabyte)
                QTest::addRow("%s at its limit", name) << reader << false << limit;
            // Each reader gets a row one byte over its limit and one of 2 GB; the 2 GB row checks
            // that a size far over is still refused without being read.
            QTest::addRow("%s a byte over", name) << reader << true << limit + 1;
            QTest::addRow("%s of 2 GB", name) << reader << true << 2048 * readLimits::megabyte;
        }
    }
    void readers()
    {
        QFETCH(Reader, reader);
        QFETCH(bool, over);
        QFETCH(qint64, size);
        MainWindowFixture f;
        // The library folder ends in a slash because file names are appended to it directly.
        const QString library = f.path(QStringLiteral("lib/"));
        QVERIFY(QDir().mkpath(library));
        f.settings.write(Settings::files, Settings::libDir, library);
        f.type(QStringLiteral("buoy = 2"));
        // The editor holds "buoy = 2" with its first four characters, "buoy", selected: the word
        // the template and keyword help commands act on.
        f.editor().select(0, 4);
        // The same sizeText that formats the message, so the expected text matches whatever unit
        // the size gets.
        const QString shownSize = sizeText(size);
        QStringList expected;
        // Each expected error is recorded and queued, so the final check holds the exact messages
        // in their order.
        const auto expectError = [&](const QString& text) {
            expected << text;
            f.dialogs.expectError(text);
        };

        switch (reader) {
        case Reader::Problem: {
            const QString path = f.path(QStringLiteral("big.cab"));
            QVERIFY(makeFile(path, size, "SECTION a\r\n", true));
            const QString title = f.window->windowTitle();
            expectError(QStringLiteral("could not open ") + path + QLatin1Char('\n') +
                        tooLarge(path, shownSize, readLimits::problemFile));
            // A refused open changes nothing: not the text, not the title, not the problem file
            // name.
            QVERIFY(!f.window->document().openTextFile(path));
            QCOMPARE(f.editor().text(), QStringLiteral("buoy = 2"));
            QCOMPARE(f.window->windowTitle(), title);
            QVERIFY(f.document().problemFile().isEmpty());
            break;
        }
        case Reader::Table: {
            FakePrograms fakes(f.dir.path());
            const QString result = f.write(QStringLiteral("run.crs"), "results");
            const QString temp = f.path(QStringLiteral("tmp/"));
            QVERIFY(QDir().mkpath(temp));
            f.settings.write(Settings::files, Settings::tessary,
                             FakePrograms::path(QStringLiteral("tessary")));
            f.settings.write(Settings::files, Settings::tmpDir, temp);
            f.state.setResultFileName(result);
            // The fake tabulator writes output of this size while the variable is set; it is
            // removed after the run.
            qputenv("FAKE_TESSARY_SIZE", QByteArray::number(size));
            TempNames names;
            TabulationOptions options;
            options.symbols = QStringList{QStringLiteral("T")};
            TableWindow window(f.dialogs, editorFactory());
            // The tabulator's output file in the temporary folder; the refusal names this file and
            // not the result file.
            const QString output = temp + QStringLiteral("kvtf101.tm0");
            // The refusal is shown through the run error form with EFBIG and the too-large text.
            expectError(report::runForm(QStringLiteral("error starting tessary"),
                                        Failure{EFBIG, tooLarge(output, shownSize, readLimits::table)}));
            QVERIFY(waitUntilOver(runTabulator(
                f.state, f.settings, f.dialogs, names, options, [&]() -> TableWindow& { return window; },
                nullptr)));
            qunsetenv("FAKE_TESSARY_SIZE");
            QVERIFY(!window.isVisible());
            // The refused output is gone from the temporary folder and no table window appears.
            QVERIFY(QDir(temp).isEmpty());
            break;
        }
        case Reader::Template: {
            const QString path = library + QStringLiteral("buoy.ctm");
            // Sparse only when over the limit; at the limit the blanks are real, so the file is
            // read as text.
            QVERIFY(makeFile(path, size, "BUOY float", over));
            if (over)
                expectError(QStringLiteral("could not open template ") + path + QLatin1Char('\n') +
                            tooLarge(path, shownSize, readLimits::templateFile));
            // The template is found by its name in the library folder.
            insertTemplate(QStringLiteral("buoy.ctm"), f.settings, f.dialogs, f.editor());
            if (over) {
                // A refused template leaves the editor as it was.
                QCOMPARE(f.editor().text(), QStringLiteral("buoy = 2"));
            } else {
                QVERIFY(f.editor().text().startsWith(QStringLiteral("BUOY float")));
                // A template read whole replaces the selected word and keeps the rest of the line.
                QVERIFY(f.editor().text().endsWith(QStringLiteral(" = 2")));
            }
            break;
        }
        case Reader::Database: {
            const QString path = library + QStringLiteral("material.db");
            QVERIFY(makeFile(path, size, "** Steel\r\n* Wire A\r\n", over));
            if (over)
                expectError(QStringLiteral("could not read object database ") + path + QLatin1Char('\n') +
                            tooLarge(path, shownSize, readLimits::objectDatabase));
            ObjectBrowser browser(f.settings, f.dialogs, f.editor(), editorFactory());
            browser.readDatabaseFiles();
            // The "** Steel" line yields one section when read; a refused database yields none.
            QCOMPARE(browser.findChild<QComboBox*>(QStringLiteral("cmbSection"))->count(), over ? 0 : 1);
            break;
        }
        case Reader::KeywordHelp: {
            const QString path = library + QStringLiteral("keyword.clp");
            QVERIFY(makeFile(path, size, ":buoy a float\r\n", over));
            KeywordHelp help(f.settings, f.dialogs, f.editor(), *f.window, editorFactory());
            if (over)
                expectError(QStringLiteral("could not find keyword help file ") + path + QLatin1Char('\n') +
                            tooLarge(path, shownSize, readLimits::keywordHelp));
            help.showHelpForSelection();
            if (over) {
                // A refused help file opens no help window.
                QVERIFY(!help.window());
            } else {
                QVERIFY(help.window() && help.window()->isVisible());
                // A help file read whole shows its ":buoy" entry selected.
                QCOMPARE(help.window()->helpText().selectedText(), QStringLiteral(":buoy"));
            }
            break;
        }
        case Reader::KeywordTips: {
            const QString path = library + QStringLiteral("keyword.clp");
            QVERIFY(makeFile(path, size, ":buoy a float\r\n", over));
            ObjectBrowser browser(f.settings, f.dialogs, f.editor(), editorFactory());
            if (over)
                expectError(QStringLiteral("could not read keyword help file ") + path + QLatin1Char('\n') +
                            tooLarge(path, shownSize, readLimits::keywordHelp));
            // The editor's language reads its keywords from the keyword file; "buoy" is a keyword
            // only when that file was read.
            const ProblemLanguage language = editorLanguage(f.settings, browser, f.dialogs);
            QCOMPARE(language.isKeyword("buoy"), !over);
            break;
        }
        }
        QCOMPARE(f.dialogs.messages(), expected);
        for (const auto& shown : f.dialogs.shown()) {
            // Every refusal is shown as an error: titled Error, with the exclamation icon.
            QCOMPARE(shown.message.title, QStringLiteral("Error"));
            QCOMPARE(shown.message.icon, MessageIcon::Exclamation);
        }
        QVERIFY2(f.dialogs.problems().isEmpty(), qPrintable(f.dialogs.problems().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestReadLimits)
#include "tst_readlimits.moc"
