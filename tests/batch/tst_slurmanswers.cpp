// Slurm's answers about a job array, read without a cluster: which task is in which state, and when an
// answer says nothing a job's state may be changed on.
#include "batch/SlurmCommands.h"

#include <QtTest>

using namespace kelvane;

namespace {
// "task=STATE (Reason)" for each task found, in task order; "unreadable" when the answer cannot be read.
QString describe(const std::optional<QHash<int, SlurmJobState>>& states)
{
    // A missing optional means the whole answer could not be read. This is distinct from an empty
    // map, which gives an empty string, as in the "nothing" row.
    if (!states)
        return QStringLiteral("unreadable");
    QList<int> tasks = states->keys();
    // QHash keys come in no fixed order, so sorting them makes the expected strings stable.
    std::sort(tasks.begin(), tasks.end());
    QStringList parts;
    for (const int task : tasks)
        parts << QString::number(task) + QLatin1Char('=') + states->value(task).text();
    return parts.join(QLatin1Char(';'));
}
} // namespace

class TestSlurmAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tasksOfAnArray_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QList<int>>("tasks");
        QTest::addColumn<QString>("expected");
        // Every row except "only the tasks asked about" and "a task Slurm dropped is missing" asks
        // about tasks 0 to 11. Tasks that no record covers do not appear in the result.
        const QList<int> first12{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        // "5-9%4" is a range with a throttle: it expands to tasks 5 to 9, and the %4 does not
        // limit which tasks are listed.
        QTest::newRow("single tasks and a pending range with a limit")
            << "JobId=43 ArrayJobId=42 ArrayTaskId=1 JobName=kelvane-batch JobState=RUNNING Reason=None\n"
               "JobId=44 ArrayJobId=42 ArrayTaskId=2 JobName=kelvane-batch JobState=COMPLETED Reason=None\n"
               "JobId=42 ArrayJobId=42 ArrayTaskId=5-9%4 JobName=kelvane-batch JobState=PENDING "
               "Reason=JobArrayTaskLimit Dependency=(null)\n"
            << first12
            << "1=RUNNING;2=COMPLETED;5=PENDING (JobArrayTaskLimit);6=PENDING (JobArrayTaskLimit);"
               "7=PENDING (JobArrayTaskLimit);8=PENDING (JobArrayTaskLimit);9=PENDING (JobArrayTaskLimit)";
        // A comma list plus a stepped range: "7-11:2" gives 7, 9 and 11. The separate
        // ArrayTaskThrottle field changes nothing.
        QTest::newRow("lists and steps")
            << "JobId=42 ArrayJobId=42 ArrayTaskId=1,3,7-11:2 ArrayTaskThrottle=4 JobState=PENDING "
               "Reason=Priority\n"
            << first12
            << "1=PENDING (Priority);3=PENDING (Priority);7=PENDING (Priority);"
               "9=PENDING (Priority);11=PENDING (Priority)";
        // A 1000-task range reports only the two tasks asked about, listed in task order by
        // describe.
        QTest::newRow("only the tasks asked about")
            << "JobId=42 ArrayJobId=42 ArrayTaskId=0-999 JobState=PENDING "
               "Reason=Resources\n"
            << QList<int>{998, 3}
            << "3=PENDING (Resources);998=PENDING "
               "(Resources)";
        // ArrayJobId 420 starts with "42" but is a different array, so its record is skipped.
        QTest::newRow("another array's records are not ours")
            << "JobId=51 ArrayJobId=420 ArrayTaskId=1 JobState=FAILED Reason=NonZeroExitCode\n"
               "JobId=52 ArrayJobId=42 ArrayTaskId=2 JobState=TIMEOUT Reason=TimeLimit\n"
            << first12 << "2=TIMEOUT (TimeLimit)";
        // Task 7 is asked about, but no record's range includes it, so it is simply absent and the
        // answer is still readable.
        QTest::newRow("a task Slurm dropped is missing")
            << "JobId=43 ArrayJobId=42 ArrayTaskId=0 JobState=COMPLETED Reason=None\n"
               "JobId=42 ArrayJobId=42 ArrayTaskId=8-11 JobState=PENDING Reason=Priority\n"
            << QList<int>{0, 7} << "0=COMPLETED";
        QTest::newRow("nothing") << QString() << first12 << QString();
        // One bad range makes the whole answer unreadable, even though the record for task 0 was
        // fine.
        QTest::newRow("a range that cannot be read")
            << "JobId=43 ArrayJobId=42 ArrayTaskId=0 JobState=COMPLETED Reason=None\n"
               "JobId=42 ArrayJobId=42 ArrayTaskId=5-x JobState=PENDING Reason=Priority\n"
            << first12 << "unreadable";
        QTest::newRow("a range backwards") << "JobId=42 ArrayJobId=42 ArrayTaskId=9-5 JobState=PENDING\n"
                                           << first12 << "unreadable";
        QTest::newRow("a record of ours without a state")
            << "JobId=42 ArrayJobId=42 ArrayTaskId=3 Reason=None\n"
            << first12 << "unreadable";
    }
    void tasksOfAnArray()
    {
        QFETCH(QString, answer);
        QFETCH(QList<int>, tasks);
        QFETCH(QString, expected);
        // The array id is passed as text, "42", matching the ArrayJobId field.
        QCOMPARE(describe(scontrolTaskStates(answer, QStringLiteral("42"), tasks)), expected);
    }
};

QTEST_MAIN(TestSlurmAnswers)
#include "tst_slurmanswers.moc"
