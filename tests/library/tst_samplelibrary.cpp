/*
 * Checks the sample library in the folder named by KELVANE_SAMPLES_DIR: each template file, each
 * database the object browser lists, the keyword help and every sample problem. Each must exist,
 * use CR LF line ends only and use only keywords the help documents. Database objects are checked
 * through their parsed bodies, and each database must hold several non-empty sections.
 */
#include "core/TextFile.h"
#include "library/ObjectBrowser.h"
#include "library/ObjectDatabase.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace kelvane;

namespace {

QString samplesDir()
{
    return qEnvironmentVariable("KELVANE_SAMPLES_DIR");
}

QString sampleText(const QString& name)
{
    return readTextFile(QDir(samplesDir()).filePath(name)).text;
}

// The keyword of each line of problem text: its first word, comments ("!" to the line end) left out.
QStringList keywordsOf(const QString& text)
{
    QStringList keywords;
    // Matches the first identifier of a line after optional leading blanks; a line starting with
    // anything else gives no keyword.
    static const QRegularExpression firstWord(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Only the part before the first "!" is searched, so words in comments are not taken as
        // keywords.
        const QRegularExpressionMatch match = firstWord.match(line.section(QLatin1Char('!'), 0, 0));
        // Each keyword is kept once, in order of first use.
        if (match.hasMatch() && !keywords.contains(match.captured(1)))
            keywords << match.captured(1);
    }
    return keywords;
}

const QStringList templateFiles{
    QStringLiteral("sections.ctm"), QStringLiteral("buoy.ctm"),    QStringLiteral("anchor.ctm"),
    QStringLiteral("material.ctm"), QStringLiteral("connect.ctm"), QStringLiteral("lsegment.ctm"),
    QStringLiteral("lconnect.ctm"), QStringLiteral("lbranch.ctm"), QStringLiteral("lterm.ctm"),
};

} // namespace

// The library a new user starts with: every file the program asks for is there and agrees with the others.
class TestSampleLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!samplesDir().isEmpty(), "KELVANE_SAMPLES_DIR is not set"); }

    void files_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : templateFiles)
            QTest::newRow(qPrintable(name)) << name;
        // The database names come from the browser's own kind list, so the test follows whichever
        // databases the browser asks for.
        for (const ObjectBrowser::Kind& kind : ObjectBrowser::kinds())
            QTest::newRow(qPrintable(kind.databaseFile)) << kind.databaseFile;
        QTest::newRow("keyword.clp") << QStringLiteral("keyword.clp");
        for (const QString& name :
             QDir(samplesDir() + QStringLiteral("/problems")).entryList({QStringLiteral("*.cab")}))
            QTest::newRow(qPrintable(name)) << QStringLiteral("problems/") + name;
    }

    // CR LF line ends throughout, and every keyword used has an entry in the keyword help.
    void files()
    {
        QFETCH(QString, name);
        const QString text = sampleText(name);
        QVERIFY(!text.isEmpty());
        // Equal counts of LF, CR and CR LF mean every line end is CR LF, with no lone CR or LF.
        QCOMPARE(text.count(QLatin1Char('\n')), text.count(QLatin1String("\r\n")));
        QCOMPARE(text.count(QLatin1Char('\r')), text.count(QLatin1String("\r\n")));
        // The help file itself is only checked for line ends.
        if (name == QLatin1String("keyword.clp"))
            return;

        const QString help = sampleText(QStringLiteral("keyword.clp"));
        QString problemText = text;
        // For a database only the object bodies count, so section and object header lines are not
        // mistaken for keywords.
        if (name.endsWith(QLatin1String(".db"))) {
            problemText.clear();
            const ObjectDatabase db = parseObjectDatabase(text);
            for (int k = 0; k < db.objectCount(); ++k)
                problemText += db.objectText(k);
        }
        const QStringList keywords = keywordsOf(toEditorText(problemText));
        QVERIFY(!keywords.isEmpty());
        for (const QString& keyword : keywords) {
            // A help entry is the keyword after a colon that starts the text or follows a non-word
            // character, matched in any case.
            const QRegularExpression entry(QStringLiteral("(^|\\W):%1\\b").arg(keyword),
                                           QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(help.contains(entry), qPrintable(QStringLiteral("no help entry for ") + keyword));
        }
    }

    void databasesHoldSeveralSectionsOfObjects()
    {
        for (const ObjectBrowser::Kind& kind : ObjectBrowser::kinds()) {
            const ObjectDatabase db = readObjectDatabase(QDir(samplesDir()).filePath(kind.databaseFile));
            // Each database needs at least two sections and twelve objects, no empty section, and
            // a name and a body for every object.
            QVERIFY2(db.sections().size() >= 2, qPrintable(kind.databaseFile));
            QVERIFY2(db.objectCount() >= 12, qPrintable(kind.databaseFile));
            for (const ObjectDatabase::Section& section : db.sections())
                QVERIFY2(section.size > 0, qPrintable(kind.databaseFile + QLatin1Char(' ') + section.name));
            for (int k = 0; k < db.objectCount(); ++k)
                QVERIFY2(!db.objectName(k).isEmpty() && !db.objectText(k).isEmpty(),
                         qPrintable(kind.databaseFile));
        }
    }
};

QTEST_GUILESS_MAIN(TestSampleLibrary)
#include "tst_samplelibrary.moc"
