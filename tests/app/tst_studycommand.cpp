// Solutions > Parameter Study...: the study is of the problem as saved, so unsaved changes are asked about
// first and a problem without a file has no study.
#include "MainWindowFixture.h"
#include "app/MainActions.h"
#include "app/ProblemDocument.h"
#include "app/StudyCommands.h"
#include "study/StudyWindow.h"

#include <QAction>
#include <QtTest>

using namespace kelvane;
using namespace kelvane::test;

// Each test opens its own window through MainWindowFixture and starts the study through the
// Solutions > Parameter Study action.
class TestStudyCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no file name the command shows only the request to save, which the queued Ok answers,
    // and the study window stays hidden.
    void unsavedProblemHasNoStudy()
    {
        MainWindowFixture f;
        f.dialogs.answer(Button::Ok);
        f.window->actions().solutionsStudy->trigger();
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("save the problem before a parameter study")});
        QVERIFY(!f.window->study().studyWindow().isVisible());
    }

    void changesAskedAboutFirst_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QString>("ownDepth"); // the value the study shows; empty: no study opened
        QTest::newRow("yes saves and studies the saved text") << Button::Yes << QStringLiteral("200");
        QTest::newRow("no studies the file as it was") << Button::No << QStringLiteral("150");
        QTest::newRow("cancel opens nothing") << Button::Cancel << QString();
    }
    void changesAskedAboutFirst()
    {
        QFETCH(Button, answer);
        QFETCH(QString, ownDepth);
        MainWindowFixture f;
        const QString problem = f.write(QStringLiteral("mooring.cab"), "#define DEPTH 150\r\n");
        QVERIFY(f.window->document().openTextFile(problem));
        // In "#define DEPTH 150" the value starts at offset 14 ("#define " is 8 characters, "DEPTH
        // " is 6 more), so the 3 selected characters are "150", which typing replaces with "200".
        f.editor().select(14, 3);
        f.type(QStringLiteral("200"));
        f.dialogs.answer(answer);
        f.window->actions().solutionsStudy->trigger();
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("changes not saved, save now?")});
        StudyWindow& window = f.window->study().studyWindow();
        // Yes saves and the study reads 200 from the saved file, No studies the file as it is on
        // the disk with 150, and Cancel opens no window.
        QCOMPARE(window.isVisible(), !ownDepth.isEmpty());
        if (!ownDepth.isEmpty()) {
            QCOMPARE(window.study().parameters().value(0).value, ownDepth);
            QCOMPARE(window.study().definition().problem, problem);
        }
    }
};

QTEST_MAIN(TestStudyCommand)
#include "tst_studycommand.moc"
