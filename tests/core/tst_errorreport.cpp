/*
 * Checks that each report form builds its text from a Failure with code 5 and its message. The
 * dialog and run forms keep the caller's text on the first line and put the code below it. The
 * exit and server forms join a fixed lead-in and the message with a colon.
 */
#include "core/ErrorReport.h"

#include <QTest>

using namespace kelvane;

class TestErrorReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forms_data()
    {
        // Each row holds the built text and the text it must equal, and forms() compares the pair.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const Failure failure{5, QStringLiteral("Permission denied")};
        QTest::newRow("dialog command")
            << report::dialogForm(QStringLiteral("error occurred in main menu procedures"), failure)
            << QStringLiteral("error occurred in main menu procedures\nreport code 5: Permission denied");
        QTest::newRow("run") << report::runForm(QStringLiteral("error starting animate"), failure)
                             << QStringLiteral("error starting animate\nreport code: 5\nPermission denied");
        QTest::newRow("exit") << report::exitForm(failure)
                              << QStringLiteral("error during exit procedure: Permission denied");
        QTest::newRow("server") << report::serverForm(failure)
                                << QStringLiteral(
                                       "error in X server query and start procedures: Permission denied");
    }

    void forms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
