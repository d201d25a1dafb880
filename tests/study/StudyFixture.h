#pragma once
// A problem with two parameters beside a private settings store that points at the stand-in engine,
// preprocessor and tabulator, whose numbers follow the case's values.
#include "../batch/BatchFixture.h"
#include "study/Study.h"
#include "study/StudySummary.h"
#include "support/RunWaits.h"
#include "support/ScriptedDialogs.h"

#include <QSignalSpy>

namespace kelvane::test {

// CR LF line ends and the comment line let a written case be compared byte for byte with the
// problem.
inline constexpr char problemText[] = "! a mooring\r\n#define DEPTH 150\r\n#define CURRENT 0.6\r\n"
                                      "water\r\n    depth = DEPTH\r\nend\r\n";

struct StudyFixture : BatchFixture
{
    ScriptedDialogs dialogs;
    QString problem = QDir(problems).filePath(QStringLiteral("mooring.cab"));

    StudyFixture()
    {
        settings.write(Settings::files, Settings::tessary, FakePrograms::path(QStringLiteral("tessary")));
        qputenv("FAKE_ENGINE_DEFINES", "1");
        qputenv("FAKE_TESSARY_DEFINES", "1");
        writeBytes(problem, problemText);
    }
    ~StudyFixture()
    {
        qunsetenv("FAKE_ENGINE_DEFINES");
        qunsetenv("FAKE_TESSARY_DEFINES");
        // Cleared here as well as in the test that sets it, so a test that stops early cannot
        // leave a failing engine for the next one.
        qunsetenv("FAKE_ENGINE_FAIL_ON");
    }

    static BatchRequest local()
    {
        BatchRequest request;
        request.maxJobs = 4;
        return request;
    }

    // Runs the study's cases and waits until the batch and the summary are done.
    static bool runAndWait(Study& study)
    {
        QSignalSpy finished(&study.batch(), &BatchRun::finished);
        if (!study.run(local()))
            return false;
        // The summary is waited on after the batch's finished signal because it can still be
        // tabulating when the batch ends.
        return waitForSignals(finished) &&
               QTest::qWaitFor([&study] { return !study.summary().isBusy(); }, patience);
    }

    static StudyDefinition grid(const QString& problem)
    {
        StudyDefinition d;
        d.problem = problem;
        // Three DEPTH values times the range -1:1:2 (-1, 0, 1, 2) give 12 cases, DEPTH changing
        // slowest.
        d.choices = {{QStringLiteral("DEPTH"), ValueKind::List, QStringLiteral("100, 200, 300")},
                     {QStringLiteral("CURRENT"), ValueKind::Range, QStringLiteral("-1:1:2")}};
        d.tabulation.symbols = {QStringLiteral("T"), QStringLiteral("Sn")};
        // The third field is the block; the last two figures read block 1.
        d.figures = {{Statistic::Max, QStringLiteral("T"), 0},     {Statistic::Min, QStringLiteral("T"), 0},
                     {Statistic::MaxAbs, QStringLiteral("Sn"), 0}, {Statistic::Mean, QStringLiteral("T"), 0},
                     {Statistic::Last, QStringLiteral("Sn"), 1},   {Statistic::Min, QStringLiteral("T"), 1}};
        return d;
    }
};

} // namespace kelvane::test
