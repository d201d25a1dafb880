#include "Cases.h"

#include "batch/BatchRun.h"
#include "batch/LocalQueue.h"
#include "core/SafeFile.h"
#include "run/TempNames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>

namespace kelvane::bench {

namespace {

constexpr int jobCount = 200;
constexpr double engineSeconds = 0.2;

} // namespace

QList<CaseResult> batchCases(const BenchContext& context)
{
    BenchApp app(context);
    app.settings.write(Settings::files, Settings::engine,
                       QDir(context.fakesDir).filePath(QStringLiteral("fake_engine")));
    const QString tmp = QDir(context.workDir).filePath(QStringLiteral("batch-tmp"));
    const QString problems = QDir(context.workDir).filePath(QStringLiteral("batch-problems"));
    QDir().mkpath(tmp);
    QDir().mkpath(problems);
    app.settings.write(Settings::files, Settings::tmpDir, tmp);
    QStringList files;
    for (int i = 1; i <= jobCount; ++i) {
        const QString name = QDir(problems).filePath(QStringLiteral("case%1.cab").arg(i));
        writeFileSafely(name, "SECTION line\r\nlength = " + QByteArray::number(i) + "\r\n");
        files << name;
    }
    qputenv("FAKE_ENGINE_SECONDS", QByteArray::number(engineSeconds));
    qputenv("FAKE_ENGINE_LINES", "5");

    const int cores = LocalQueue::defaultMaxJobs();
    const double ideal = jobCount * engineSeconds / cores;
    CaseResult wall;
    wall.name = QStringLiteral("Batch of 200 jobs of 0.2 s, %1 at once: wall time").arg(cores);
    wall.goal = CaseResult::Goal::Absolute;
    wall.limit = 1.25 * ideal;
    wall.unit = QStringLiteral("s");
    CaseResult processor;
    processor.name = QStringLiteral("Batch of 200 jobs of 0.2 s: Kelvane's processor time");
    processor.goal = CaseResult::Goal::Absolute;
    processor.limit = 2.0;
    processor.unit = QStringLiteral("s");

    TempNames names;
    const int runs = std::max(1, std::min(context.runs, 3));
    for (int run = 0; run < runs; ++run) {
        for (const QString& file : files)
            QFile::remove(
                QDir(problems).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".crs")));
        BatchRun batch(app.settings, app.dialogs, names);
        BatchRequest request;
        request.problems = files;
        request.choices.cpp = false; // the engine's work alone, as the ideal counts it
        request.maxJobs = cores;
        QEventLoop loop;
        QObject::connect(&batch, &BatchRun::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        const double before = processorSeconds();
        clock.start();
        if (!batch.start(request)) {
            wall.failures << QStringLiteral("the batch did not start: ") +
                                 app.dialogs.messages().join(QLatin1Char(' '));
            break;
        }
        if (batch.isActive())
            loop.exec();
        wall.measured << double(clock.nsecsElapsed()) / 1e9;
        processor.measured << processorSeconds() - before;
        if (batch.jobs().count(JobState::Done) != jobCount)
            wall.failures
                << QStringLiteral("%1 of %2 jobs done").arg(batch.jobs().count(JobState::Done)).arg(jobCount);
    }
    wall.notes << QStringLiteral("ideal: 200 x 0.2 s / %1 = %2 s").arg(cores).arg(ideal, 0, 'f', 2);
    qunsetenv("FAKE_ENGINE_SECONDS");
    qunsetenv("FAKE_ENGINE_LINES");
    return {wall, processor};
}

} // namespace kelvane::bench
