/*
 * Tests the text file layer. It detects an encoding from file bytes and writes text back in that
 * encoding, and converts between the CR LF line ends of files and the LF line ends of the editor.
 * It turns the editor's UTF-8 bytes into file bytes, whole or in two parts and block by block, and
 * reads a file in blocks with TextFileReader. Failed reads and writes are also covered. Most
 * checks compare two routes to one result, such as editor bytes made from file bytes against the
 * UTF-8 of the decoded editor text, so the byte routes must agree with the text routes in every
 * row.
 */
#include "core/TextFile.h"

#include <algorithm>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;

class TestTextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Bytes that are read and written back unchanged keep every byte, whatever their encoding.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        // Plain ASCII is detected as Utf8.
        QTest::newRow("ascii") << QByteArray("SECTION a\r\nlength = 1\r\n") << TextEncoding::Utf8;
        QTest::newRow("utf-8 letters")
            << QByteArray("Kabel \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac\r\n") << TextEncoding::Utf8;
        // The literal is split after \xb0 because "\xb0C" would otherwise be read as a single hex
        // escape that swallows the C.
        QTest::newRow("latin-1 letters") << QByteArray("Kabel \xe4\xf6\xfc \xb0"
                                                       "C\r\n")
                                         << TextEncoding::Latin1;
        // Each of the next four rows holds bytes that are not valid UTF-8, so the whole file is
        // taken as Latin1 and its bytes still come back unchanged.
        QTest::newRow("broken utf-8 sequence") << QByteArray("a \xc3( b \xff\xfe") << TextEncoding::Latin1;
        QTest::newRow("encoded surrogate") << QByteArray("a \xed\xa0\x80 b") << TextEncoding::Latin1;
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << TextEncoding::Latin1;
        QTest::newRow("cut sequence at the end") << QByteArray("a\r\n\xe2\x82") << TextEncoding::Latin1;
        // The explicit length of 5 keeps both NUL bytes, which would otherwise end the string at
        // "a".
        QTest::newRow("nul bytes") << QByteArray("a\0b\0c", 5) << TextEncoding::Utf8;
        QTest::newRow("empty") << QByteArray() << TextEncoding::Utf8;
        // The byte-order mark is detected as an encoding of its own, so encodeText writes it back
        // and the round trip keeps it.
        QTest::newRow("utf-8 byte-order mark")
            << QByteArray("\xef\xbb\xbfSECTION a\r\n") << TextEncoding::Utf8WithBom;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        // The decoded text is written back in the detected encoding, so any byte that decodeText
        // could not represent would make the second comparison fail.
        const TextFileContent content = decodeText(bytes);
        QCOMPARE(content.encoding, encoding);
        QCOMPARE(encodeText(content.text, content.encoding), bytes);
        // The editor's bytes hold the same text.
        QCOMPARE(toEditorBytes(bytes, encoding), toEditorText(content.text).toUtf8());
    }

    // A template or database written with a byte-order mark gives its text without it.
    void byteOrderMarkIsNotText()
    {
        // Only the three mark bytes are dropped; the CR LF stays in the decoded text.
        QCOMPARE(decodeText(QByteArray("\xef\xbb\xbf** Steel\r\n")).text, QStringLiteral("** Steel\r\n"));
    }

    void latin1TextGainingOtherLettersIsWrittenAsUtf8()
    {
        // ä fits Latin1 but € does not, so the whole text is written as UTF-8 rather than Latin1.
        const QString text = QStringLiteral("\u00e4 \u20ac");
        QCOMPARE(encodeText(text, TextEncoding::Latin1), text.toUtf8());
    }

    void lineEndsAreWrittenAsCrLf()
    {
        QCOMPARE(toFileText(QStringLiteral("a\nb\n")), QStringLiteral("a\r\nb\r\n"));
    }

    // Editor text and file text differ only in their line ends: CR LF in the file, LF in the editor.
    void lineEndConversions_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QString>("writtenBack");
        QTest::newRow("none") << QStringLiteral("abc") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("cr lf") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n")
                               << QStringLiteral("a\r\nb\r\n");
        // A lone CR stays a CR in both directions, while every LF in editor text becomes CR LF on
        // writing.
        QTest::newRow("lone cr and lf")
            << QStringLiteral("\ra\nb\r") << QStringLiteral("\ra\nb\r") << QStringLiteral("\ra\r\nb\r");
        // Traced: "\r\r\n\r\n" reads as a lone CR, then CR LF to LF, then CR LF to LF, giving
        // "\r\n\n". Writing that text back keeps the CR and turns both LFs into CR LF, giving
        // "\r\r\n\r\n" again.
        QTest::newRow("cr cr lf") << QStringLiteral("\r\r\n\r\n") << QStringLiteral("\r\n\n")
                                  << QStringLiteral("\r\r\n\r\n");
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void lineEndConversions()
    {
        QFETCH(QString, fileText);
        QFETCH(QString, editorText);
        QFETCH(QString, writtenBack);
        QCOMPARE(toEditorText(fileText), editorText);
        // The byte route from UTF-8 file bytes must give the same bytes as the UTF-8 of the text
        // route.
        QCOMPARE(toEditorBytes(fileText.toUtf8(), TextEncoding::Utf8), editorText.toUtf8());
        QCOMPARE(toFileText(editorText), writtenBack);
    }

    // A save from the editor's bytes writes what a save of its text writes, in every encoding.
    void fileBytesFromEditorBytes_data()
    {
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("lines") << QStringLiteral("a\nb\n") << TextEncoding::Utf8;
        QTest::newRow("empty") << QString() << TextEncoding::Utf8;
        QTest::newRow("line feeds only") << QStringLiteral("\n\n") << TextEncoding::Latin1;
        QTest::newRow("lone cr kept") << QStringLiteral("\ra\r\nb") << TextEncoding::Utf8;
        // A NUL character is placed between "a" and the line feed.
        QTest::newRow("nul") << QString(QStringLiteral("a\nb")).insert(1, QChar(0)) << TextEncoding::Utf8;
        QTest::newRow("utf-8 letters") << QStringLiteral("\u00e4\n\u20ac\U0001F600") << TextEncoding::Utf8;
        QTest::newRow("byte-order mark") << QStringLiteral("\u00e4\nx") << TextEncoding::Utf8WithBom;
        QTest::newRow("latin-1 letters")
            << QStringLiteral("\u00e4\u00ff\u0080 \u00b0C\n") << TextEncoding::Latin1;
        QTest::newRow("latin-1 ascii") << QStringLiteral("x = 1\n") << TextEncoding::Latin1;
        // These two Latin1 rows hold characters above U+00FF. The byte route must choose the same
        // output as toFileBytes on the text.
        QTest::newRow("latin-1 gains a euro") << QStringLiteral("\u00e4\n\u20ac") << TextEncoding::Latin1;
        QTest::newRow("latin-1 gains U+0100") << QStringLiteral("\u00ff\u0100") << TextEncoding::Latin1;
        // Lines about the length of the sixteen bytes converted at a time, a line feed at each place in them.
        QString lines;
        // Forty lines of lengths 0 to 39.
        for (int length = 0; length < 40; ++length)
            lines += QString(length, QLatin1Char('x')) + QLatin1Char('\n');
        QTest::newRow("lines of every length") << lines << TextEncoding::Utf8;
        QTest::newRow("letters in lines of every length")
            << lines + QStringLiteral("\u00e4\n") + lines << TextEncoding::Latin1;
        // Blocks of 128 KB of the editor's bytes: a letter and a line end across their ends.
        const QString filler(131071, QLatin1Char('a'));
        QTest::newRow("latin-1 letter across blocks")
            << filler + QStringLiteral("\u00e4\nb") << TextEncoding::Latin1;
        // Here the line feed is the last byte of the first block and ä starts the second block.
        QTest::newRow("line feed across blocks") << filler + QStringLiteral("\n\u00e4") << TextEncoding::Utf8;
    }

    void fileBytesFromEditorBytes()
    {
        QFETCH(QString, editorText);
        QFETCH(TextEncoding, encoding);
        // The text route gives the reference bytes that every byte route below must match.
        const QByteArray expected = toFileBytes(editorText, encoding);
        // fileBytesSize must predict the written size from the editor bytes without producing
        // them.
        QCOMPARE(fileBytesSize(editorText.toUtf8(), encoding), expected.size());
        QCOMPARE(toFileBytes(QByteArrayView(editorText.toUtf8()), encoding), expected);

        // The same from the text in two parts, as an editor keeps it, cut anywhere: within a letter, at a
        // line feed, at either end.
        const QByteArray utf8 = editorText.toUtf8();
        QList<qsizetype> cuts;
        // Cuts run from 0 to at most 80 bytes from each end. For a text of 80 bytes or fewer, this
        // covers every cut position.
        for (qsizetype cut = 0; cut <= std::min<qsizetype>(utf8.size(), 80); ++cut)
            cuts << cut << utf8.size() - cut;
        for (const qsizetype cut : std::as_const(cuts)) {
            // The two views split the same UTF-8 bytes and may cut through a multi-byte character.
            const TextParts parts{QByteArrayView(utf8).first(cut), QByteArrayView(utf8).sliced(cut)};
            QByteArray written;
            forEachFileBlock(parts, encoding,
                             [&written](const char* data, qint64 size) { written.append(data, size); });
            QCOMPARE(written, expected);
            QCOMPARE(fileBytesSize(parts, encoding), expected.size());
            // Whether the text fits Latin1 must not depend on where it is split.
            QCOMPARE(fitsLatin1(parts), fitsLatin1(utf8));
        }
    }

    // Read in blocks, a file gives the encoding and the editor's bytes that a whole read gives, also where
    // a character or a CR LF is cut by the end of a block.
    void readerMatchesWholeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 4 << 20 is 4194304 bytes. The rows below place their interesting bytes around this block
        // end.
        const qsizetype block = qsizetype(4) << 20;
        // With block - 1 fillers, the next byte is the last byte of the first block.
        const QByteArray filler(block - 1, 'a');
        QTest::newRow("small") << QByteArray("a\r\nb\rc\n\xc3\xa4\r\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cr at the end") << QByteArray("a\r");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfx\r\n");
        // The mark bytes at the end are not at the start, so they count as ordinary bytes, and
        // \xe4 makes the file Latin1.
        QTest::newRow("latin-1") << QByteArray("L\xe4nge\r\n\xef\xbb\xbf");
        QTest::newRow("letter across blocks") << filler + QByteArray("\xc3\xa4\r\nb");
        // The four bytes of the emoji start at block - 2, so two bytes fall in each block.
        QTest::newRow("letter beyond the first plane across blocks")
            << QByteArray(block - 2, 'a') + QByteArray("\xf0\x9f\x98\x80z");
        QTest::newRow("cr lf across blocks") << filler + QByteArray("\r\nb");
        // The CR is the last byte of the block, so the reader can only tell that it is no CR LF
        // from the "b" in the next block.
        QTest::newRow("lone cr at the end of a block") << filler + QByteArray("\rb");
        QTest::newRow("latin-1 in the second block") << filler + QByteArray("x\r\n\xe4\r\n");
        QTest::newRow("cut sequence at the end of the file") << filler + QByteArray("x\xe2\x82");
        // Traced: the 15 a's put the CR at byte 15 and the LF at byte 16. The 13 b's take bytes 17
        // to 29, so the second CR LF has its CR at byte 31 and its LF at byte 32.
        QTest::newRow("line ends at sixteen-byte edges")
            << QByteArray(15, 'a') + QByteArray("\r\n") + QByteArray(13, 'b') + QByteArray("\r\r\n\n\r\r");
        // The first three bytes plus block - 4 fillers end at block - 1, so the second CR LF is
        // split across the block end.
        QTest::newRow("latin-1 and cr lf in both blocks")
            << QByteArray("\xe4\r\n") + QByteArray(block - 4, 'a') + QByteArray("\r\n\xfc\r\n");
    }

    void readerMatchesWholeRead()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("p.cab"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        TextFileReader reader(name, readLimits::problemFile);
        const TextEncoding encoding = encodingOf(bytes);
        QCOMPARE(reader.encoding(), encoding);
        // The file counts as ASCII exactly when no byte has its high bit set, and std::all_of is
        // true for an empty file.
        QCOMPARE(reader.isAscii(),
                 std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; }));
        QByteArray read;
        reader.forEachEditorPiece([&read](QByteArrayView piece) { read.append(piece); });
        QVERIFY(read == toEditorBytes(bytes, encoding));
        // editorSize must equal the total length of the pieces handed out.
        QCOMPARE(reader.editorSize(), read.size());
    }

    void readerRefusesWhatTheWholeReadRefuses()
    {
        QTemporaryDir dir;
        // Opening a directory or a missing file must throw FailureError, the same as readTextFile
        // does in readFailures.
        QVERIFY_THROWS_EXCEPTION(FailureError, TextFileReader(dir.path(), readLimits::problemFile));
        QVERIFY_THROWS_EXCEPTION(
            FailureError, TextFileReader(dir.filePath(QStringLiteral("missing")), readLimits::problemFile));
        const QString name = dir.filePath(QStringLiteral("big.cab"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, 'x'));
        file.close();
        // A 100-byte file exceeds the limit of 10 bytes, so construction throws FileTooLargeError.
        QVERIFY_THROWS_EXCEPTION(FileTooLargeError, TextFileReader(name, ReadLimit{10, "a test file"}));
    }

    void readsWholeFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("p.cab"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x\r\ny");
        file.close();
        // readTextFile keeps the file's CR LF in its text; conversion to editor line ends happens
        // elsewhere.
        QCOMPARE(readTextFile(name).text, QStringLiteral("x\r\ny"));
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("relativeName");
        QTest::newRow("missing") << QStringLiteral("missing.cab");
        QTest::newRow("directory") << QStringLiteral("folder");
    }

    void readFailures()
    {
        QFETCH(QString, relativeName);
        QTemporaryDir dir;
        // The folder is made in every row, so the "directory" row names a directory that exists.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY_THROWS_EXCEPTION(FailureError, readTextFile(dir.filePath(relativeName)));
    }

    // A save that cannot complete leaves the old file as it was.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("p.cab"));
        // The first save creates the old content that the failed save must keep.
        writeFileSafely(name, "old");
        // A save into a directory that does not exist throws.
        QVERIFY_THROWS_EXCEPTION(FailureError,
                                 writeFileSafely(dir.filePath(QStringLiteral("no/such/dir/p.cab")), "new"));
        // With the directory read-only, the save may fail. Either outcome is accepted below, as
        // long as the file is whole.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        bool failed = false;
        try {
            writeFileSafely(name, "new");
        } catch (const FailureError&) {
            failed = true;
        }
        // Write permission is restored so the file can be read and QTemporaryDir can remove its
        // entries.
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // As root the folder stays writable; then the new content must be complete.
        QCOMPARE(file.readAll(), failed ? QByteArray("old") : QByteArray("new"));
    }

    void emptyNameFails() { QVERIFY_THROWS_EXCEPTION(FailureError, writeFileSafely(QString(), "x")); }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
