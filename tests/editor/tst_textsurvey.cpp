// Reading a whole text between the window's events: every line once and in order, and a slice that runs
// out of time gives the window back soon, not after a large block of the text.
#include "editor/Scintilla.h"
#include "editor/TextSurvey.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

using namespace kelvane;

class TextSurveyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryLineOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("no line end at the end")
            << QStringLiteral("water\nend") << QStringList{QStringLiteral("water"), QStringLiteral("end")};
        QTest::newRow("line feed at the end")
            << QStringLiteral("water\nend\n")
            << QStringList{QStringLiteral("water"), QStringLiteral("end"), QString()};
        QTest::newRow("CR LF") << QStringLiteral("a\r\n\r\nb")
                               << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    }
    void readsEveryLineOnce()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QsciScintilla editor;
        editor.setText(text);
        QStringList read;
        long expected = 0;
        int finished = 0;
        TextSurvey survey(
            editor,
            [&](long line, QByteArrayView bytes) {
                QCOMPARE(line, expected++);
                read << QString::fromUtf8(bytes);
            },
            [&] { ++finished; });
        survey.start();
        QTRY_VERIFY(!survey.isRunning());
        QCOMPARE(read, lines);
        QCOMPARE(finished, 1);
    }

    // A slice whose time ran out while reading its first lines stops after a small part of a 2 MB text:
    // a key typed meanwhile waits for that part only.
    void aSliceOutOfTimeStopsSoon()
    {
        const QString line = QStringLiteral(" mass = 1.25 ! a line of forty-odd bytes\n");
        QsciScintilla editor;
        editor.setText(line.repeated(2'000'000 / line.size()));
        const long lines = editor.lines();
        long read = 0;
        TextSurvey survey(
            editor,
            [&](long number, QByteArrayView) {
                if (number == 0)
                    QThread::msleep(20); // well past a slice's time
                ++read;
            },
            [] {});
        survey.start();
        while (read == 0)
            QCoreApplication::processEvents();
        QVERIFY2(read < lines / 10, qPrintable(QStringLiteral("%1 of %2 lines").arg(read).arg(lines)));
        QVERIFY(survey.isRunning());
        survey.finish();
        QCOMPARE(read, lines);
        QVERIFY(!survey.isRunning());
    }
};

QTEST_MAIN(TextSurveyTest)
#include "tst_textsurvey.moc"
