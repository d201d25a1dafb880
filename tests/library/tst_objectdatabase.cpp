/*
 * Tests parsing of the object database text format and reading it from files. Section header lines
 * start with two asterisks and object lines with one; the lines after an object line form its
 * body. The describe helper flattens a parsed database into one string, so each case compares
 * against a single expected line. Data rows cover line ends, names, stray lines and empty input.
 * The other tests cover lookup by name, file decoding, unreadable paths and a large file.
 */
#include "library/ObjectDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvane;

namespace {

// "[Section] object{text} object{text} [Section] ..." in file order, CR and LF written as \r and \n.
QString describe(const ObjectDatabase& db)
{
    QStringList parts;
    for (const ObjectDatabase::Section& s : db.sections()) {
        parts << QLatin1Char('[') + s.name + QLatin1Char(']');
        // A section's objects are the global indices first to first + size - 1, so objects are
        // numbered across the whole database, not per section.
        for (int k = s.first; k < s.first + s.size; ++k) {
            QString text = db.objectText(k);
            // Control characters are spelled out so the expected strings show line ends
            // explicitly; body text comes back with CR LF whatever the input used.
            text.replace(QLatin1Char('\r'), QLatin1String("\\r"))
                .replace(QLatin1Char('\n'), QLatin1String("\\n"));
            parts << db.objectName(k) + QLatin1Char('{') + text + QLatin1Char('}');
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(bytes);
    return file.fileName();
}

} // namespace

class TestObjectDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Wire B has no body lines, so its text is empty, while each of Wire A's two lines ends in
        // CR LF.
        QTest::newRow("steel, two wires")
            << QStringLiteral("** Steel\r\n* Wire A\r\nfirst\r\nsecond\r\n* Wire B\r\n")
            << QStringLiteral("[Steel] Wire A{first\\r\\nsecond\\r\\n} Wire B{}");
        QTest::newRow("LF line ends") << QStringLiteral("** Steel\n* Wire A\nfirst\nsecond\n* Wire B\n")
                                      << QStringLiteral("[Steel] Wire A{first\\r\\nsecond\\r\\n} Wire B{}");
        QTest::newRow("lone CR line ends")
            << QStringLiteral("** Steel\r* Wire A\rfirst\r") << QStringLiteral("[Steel] Wire A{first\\r\\n}");
        // The last body line gains a CR LF even without one in the input, while an object line
        // with no body gives empty text.
        QTest::newRow("no final line end")
            << QStringLiteral("** S\r\n* o\r\nlast") << QStringLiteral("[S] o{last\\r\\n}");
        QTest::newRow("object line without a line end")
            << QStringLiteral("** S\r\n* o") << QStringLiteral("[S] o{}");
        QTest::newRow("empty lines are body lines")
            << QStringLiteral("** S\n* o\n\n  \n") << QStringLiteral("[S] o{\\r\\n  \\r\\n}");
        // Names are what follows the asterisks and one separator character; with nothing after the
        // asterisks, as in "**" and "*", the name is empty.
        QTest::newRow("empty names") << QStringLiteral("** \n* \n**\n*\nx\n")
                                     << QStringLiteral("[] {} [] {x\\r\\n}");
        QTest::newRow("names kept exactly") << QStringLiteral("**  Two  words \n*\tTab  name \n")
                                            << QStringLiteral("[ Two  words ] Tab  name {}");
        // The single character after the asterisks is dropped whatever it is, here x and -.
        QTest::newRow("separator is any character")
            << QStringLiteral("**xSteel\n*-Wire\n") << QStringLiteral("[Steel] Wire{}");
        QTest::newRow("section without objects")
            << QStringLiteral("** A\n** B\n* b1\n") << QStringLiteral("[A] [B] b1{}");
        // Body lines after a section header and before that section's first object join the object
        // before it, so a1 takes x, the empty line and note.
        QTest::newRow("body lines between sections join the previous object")
            << QStringLiteral("** A\n* a1\nx\n** B\n\nnote\n* b1\ny\n")
            << QStringLiteral("[A] a1{x\\r\\n\\r\\nnote\\r\\n} [B] b1{y\\r\\n}");
        QTest::newRow("CR LF body lines between sections")
            << QStringLiteral("** A\r\n* a1\r\nx\r\n** B\r\n\r\nnote\r\n* b1\r\n")
            << QStringLiteral("[A] a1{x\\r\\n\\r\\nnote\\r\\n} [B] b1{}");
        QTest::newRow("mixed line ends in one body")
            << QStringLiteral("** S\r\n* o\r\na\r\nb\nc\r\nd\re\r\n* p\r\n")
            << QStringLiteral("[S] o{a\\r\\nb\\r\\nc\\r\\nd\\r\\ne\\r\\n} p{}");
        QTest::newRow("NUL inside a line")
            << QStringLiteral("** S\n* o\nx") + QChar(0) + QStringLiteral("y\n")
            << QStringLiteral("[S] o{x") + QChar(0) + QStringLiteral("y\\r\\n}");
        // Before any section, object and body lines have nowhere to go and are dropped.
        QTest::newRow("stray lines before the first section are skipped")
            << QStringLiteral("free text\n* orphan\norphan body\n** A\n* a1\n") << QStringLiteral("[A] a1{}");
        QTest::newRow("stray body lines before the first object are skipped")
            << QStringLiteral("** A\nheading\n* a1\nbody\n") << QStringLiteral("[A] a1{body\\r\\n}");
        // Three asterisks read as a section whose separator is the third asterisk, so the name
        // keeps its leading space.
        QTest::newRow("triple asterisk is a section")
            << QStringLiteral("*** A\n* a\n") << QStringLiteral("[ A] a{}");
        // Empty input and input made only of line ends both give no sections.
        QTest::newRow("empty text") << QString() << QString();
        QTest::newRow("only line ends") << QStringLiteral("\r\n\r\n\n") << QString();
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseObjectDatabase(text)), expected);
    }

    void lookupFindsTheFirstOfEqualNames()
    {
        const ObjectDatabase db =
            parseObjectDatabase(QStringLiteral("** A\n* x\none\n* x\ntwo\n** B\n* x\nthree\n** A\n* y\n"));
        // Section lookup is case-sensitive and returns the first of the two sections named A.
        QCOMPARE(db.findSection(QStringLiteral("A")), 0);
        QCOMPARE(db.findSection(QStringLiteral("a")), -1);
        // findObject takes a section index and returns a global object index. The sections are A
        // (x, x), B (x) and A (y), with objects numbered 0 to 3, so the first x in section 0 is 0,
        // B's x is 2 and the y in the second A is 3.
        QCOMPARE(db.findObject(0, QStringLiteral("x")), 0);
        QCOMPARE(db.findObject(1, QStringLiteral("x")), 2);
        QCOMPARE(db.findObject(0, QStringLiteral("y")), -1);
        QCOMPARE(db.findObject(2, QStringLiteral("y")), 3);
        // Section indices outside 0..2 give -1.
        QCOMPARE(db.findObject(-1, QStringLiteral("x")), -1);
        QCOMPARE(db.findObject(3, QStringLiteral("x")), -1);
    }

    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF file") << QByteArray("** Steel\r\n* Wire A\r\nd = 1\r\n")
                                    << QStringLiteral("[Steel] Wire A{d = 1\\r\\n}");
        // The file's single high byte comes back as the Latin-1 character ü in the object name.
        QTest::newRow("Latin-1 file") << QByteArray("** Stahl\n* M\xfc"
                                                    "ller\n")
                                      << QStringLiteral("[Stahl] M\u00fcller{}");
        QTest::newRow("empty file") << QByteArray() << QString();
        // The two asterisks are not at the start of a line, so no section is found.
        QTest::newRow("binary file") << QByteArray("\0\x01\x02\xff**", 6) << QString();
    }

    void readsFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QCOMPARE(describe(readObjectDatabase(write(dir, QStringLiteral("x.db"), bytes))), expected);
    }

    void unreadableFilesGiveAnEmptyDatabase()
    {
        QTemporaryDir dir;
        // A missing file, a directory and an empty path each read as an empty database rather than
        // failing.
        QVERIFY(readObjectDatabase(dir.filePath(QStringLiteral("missing.db"))).sections().isEmpty());
        QVERIFY(readObjectDatabase(dir.path()).sections().isEmpty());
        QVERIFY(readObjectDatabase(QString()).sections().isEmpty());
    }

    void thousandsOfObjects()
    {
        QByteArray bytes;
        // 40 sections of 250 objects make 10000 objects, and each value encodes its section and
        // object as s * 1000 + o.
        for (int s = 0; s < 40; ++s) {
            bytes += "** section " + QByteArray::number(s) + "\r\n";
            for (int o = 0; o < 250; ++o)
                bytes += "* object " + QByteArray::number(o) +
                         "\r\nvalue = " + QByteArray::number(s * 1000 + o) + "\r\n";
        }
        QTemporaryDir dir;
        const ObjectDatabase db = readObjectDatabase(write(dir, QStringLiteral("big.db"), bytes));
        QCOMPARE(db.sections().size(), 40);
        QCOMPARE(db.objectCount(), 40 * 250);
        // object 249 of section 39 is the last object overall, index 9999, and its value is 39 *
        // 1000 + 249 = 39249.
        const int last = db.findObject(39, QStringLiteral("object 249"));
        QCOMPARE(last, 40 * 250 - 1);
        QCOMPARE(db.objectText(last), QStringLiteral("value = 39249\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestObjectDatabase)
#include "tst_objectdatabase.moc"
