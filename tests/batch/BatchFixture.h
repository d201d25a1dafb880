/*
 * Prepares a throwaway setting for the batch tests: a temporary folder holding tmp and problems
 * subfolders, a settings file whose engine and cpp entries lead to the fake programs, and a job
 * list to plan from. The constructor steers the fake engine through process environment variables,
 * and the helpers read back the start and end lines of the runs log to count engine runs.
 */
#pragma once

#include "batch/BatchJob.h"
#include "batch/BatchPlan.h"
#include "core/Settings.h"
#include "run/TempNames.h"
#include "support/FakePrograms.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

namespace kelvane::test {

// A folder of problem files, a private settings store that points at the fake programs, and a job list.
struct BatchFixture
{
    // Declared first because members are built in declaration order, and the paths and settings
    // below call dir.filePath.
    QTemporaryDir dir;
    QString tmp = dir.filePath(QStringLiteral("tmp"));
    QString problems = dir.filePath(QStringLiteral("problems"));
    QString runsLog = dir.filePath(QStringLiteral("runs.log"));
    QString goAhead = dir.filePath(QStringLiteral("go"));
    Settings settings{dir.filePath(QStringLiteral("Kelvane.conf"))};
    FakePrograms fakes{dir.path()};
    TempNames names;
    JobList jobs;

    BatchFixture()
    {
        QDir().mkpath(tmp);
        QDir().mkpath(problems);
        settings.write(Settings::files, Settings::engine, FakePrograms::path(QStringLiteral("engine")));
        settings.write(Settings::files, Settings::cpp, FakePrograms::path(QStringLiteral("cpp")));
        settings.write(Settings::files, Settings::tmpDir, tmp);
        settings.write(Settings::files, Settings::libDir, dir.path());
        qputenv("FAKE_ENGINE_RUNS", runsLog.toLocal8Bit());
        qputenv("FAKE_ENGINE_SECONDS", "0");
        qputenv("FAKE_ENGINE_LINES", "2");
        // Environment variables outlive a fixture, so the ones a test sets to hold the engine or
        // make it fail are cleared for each new fixture.
        qunsetenv("FAKE_ENGINE_UNTIL");
        qunsetenv("FAKE_ENGINE_FAIL_ON");
    }

    // Problem files case1.cab ... caseN.cab, each with its own text.
    QStringList makeProblems(int count, const QByteArray& text = "SECTION line\r\nlength = 100\r\n")
    {
        QStringList files;
        for (int i = 1; i <= count; ++i) {
            const QString name = QDir(problems).filePath(QStringLiteral("case%1.cab").arg(i));
            writeBytes(name, text + "# case " + QByteArray::number(i) + "\r\n");
            files << name;
        }
        return files;
    }

    BatchPlan plan(const SolveChoices& choices = SolveChoices())
    {
        BatchPlan p;
        const QString error = planBatch(choices, settings, jobs.jobs(), p);
        if (!error.isEmpty())
            qWarning("planBatch: %s", qPrintable(error));
        return p;
    }

    // The most engines the runs log shows running at once.
    int mostAtOnce() const
    {
        int now = 0;
        int most = 0;
        const QList<QByteArray> lines = fileBytes(runsLog).split('\n');
        for (const QByteArray& line : lines) {
            // Example: lines start, start, end, start, end, end give now 1, 2, 1, 2, 1, 0 and most
            // 2; the empty piece after the final newline adds nothing.
            now += line == "start" ? 1 : line == "end" ? -1 : 0;
            most = std::max(most, now);
        }
        return most;
    }
    int engineStarts() const { return int(fileBytes(runsLog).count("start\n")); }

    QStringList tmpFiles() const { return QDir(tmp).entryList(QDir::Files); }
};

} // namespace kelvane::test
