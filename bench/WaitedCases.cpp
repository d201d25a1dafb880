/*
 * Measures, for three external programs each started by one command, how long the event loop goes
 * without answering and how much processor time this process uses while the program runs for
 * programSeconds. waitedCases points the settings at programs in the fakes folder, shows the main
 * window with a short problem, and adds one tabulation choice. Each Program entry pairs a closure
 * that starts the command with one that reports its end, through a flag set by a signal or through
 * a QPointer. waitFor drives the event loop until that end, and blockingGap times a blocking run
 * of the same program for comparison.
 */
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/SolvingCommands.h"
#include "core/TextEditor.h"
#include "post/PostProcessors.h"
#include "post/TabulateDialog.h"
#include "post/XServerCheck.h"
#include "solve/SolveCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace kelvane::bench {

namespace {

constexpr double programSeconds = 5.0;
constexpr int probeMilliseconds = 10;

struct Wait
{
    double longestGap = 0; // seconds the interface went without answering a 10 ms timer
    // Processor seconds scaled to 10 s of wall time.
    double processorPer10s = 0;
    double wall = 0;
};

// Runs start (which starts the command) and the event loop until over() holds; with probe, a 10 ms timer
// tells how the interface answers meanwhile (it costs processor time of its own).
Wait waitFor(const std::function<void()>& start, const std::function<bool()>& over, bool probeInterface)
{
    Wait wait;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(probeMilliseconds);
    // Each timeout records the time since the previous timeout, then restarts the count.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        wait.longestGap = std::max(wait.longestGap, double(sinceTick.nsecsElapsed()) / 1e9);
        sinceTick.start();
    });
    QElapsedTimer wall;
    const double before = processorSeconds();
    wall.start();
    sinceTick.start();
    // sinceTick runs even without the probe, so the final gap below still covers the whole wait.
    if (probeInterface)
        probe.start();
    start();
    while (!over())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.stop();
    // The stretch from the last tick to the end counts as well; without the probe this is the
    // whole wall time.
    wait.longestGap = std::max(wait.longestGap, double(sinceTick.nsecsElapsed()) / 1e9);
    wait.wall = double(wall.nsecsElapsed()) / 1e9;
    // For example, 0.05 s of processor time over a 5 s wall gives 0.05 × 10 / 5 = 0.1. The 1 ms
    // floor avoids dividing by zero.
    wait.processorPer10s = (processorSeconds() - before) * 10.0 / std::max(wait.wall, 1e-3);
    return wait;
}

// What the interface did while waiting for the same stand-in with a blocking wait, as it used to.
double blockingGap(const QString& program, const QStringList& arguments)
{
    // Nothing handles events during QProcess::execute, so the whole run time is the gap.
    return timeOnce([&] { QProcess::execute(program, arguments); });
}

} // namespace

QList<CaseResult> waitedCases(const BenchContext& context)
{
    BenchApp app(context);
    const QDir fakes(context.fakesDir);
    const QString tmp = context.workDir + QStringLiteral("/waited/");
    QDir().mkpath(tmp);
    app.settings.write(Settings::files, Settings::engine, fakes.filePath(QStringLiteral("fake_engine")));
    app.settings.write(Settings::files, Settings::cpp, fakes.filePath(QStringLiteral("fake_cpp")));
    app.settings.write(Settings::files, Settings::animate, fakes.filePath(QStringLiteral("fake_animate")));
    app.settings.write(Settings::files, Settings::tessary, fakes.filePath(QStringLiteral("fake_tessary")));
    app.settings.write(Settings::files, Settings::tmpDir, tmp);
    app.createWindow();
    showAndExpose(*app.window);
    app.window->editor().setText(QStringLiteral("problem\n  segment 1\nend\n"));
    const QString result = tmp + QStringLiteral("run.crs");
    // An empty result file is created so the tabulation has a result file to name.
    QFile resultFile(result);
    resultFile.open(QIODevice::WriteOnly);
    resultFile.close();
    PostProcessors& post = app.window->postProcessors();
    post.tabulate().findChild<QListWidget*>(QStringLiteral("lstChoices"))->setCurrentRow(4);
    post.tabulate().addSelected();
    qputenv("FAKE_ENGINE_SECONDS", "0");
    // The check that the command did not end early compares the wall time against this same
    // duration.
    qputenv("FAKE_HANG_SECONDS", QByteArray::number(programSeconds));

    struct Program
    {
        QString role;
        QString name;
        std::function<void()> start;
        std::function<bool()> over;
    };
    // Set by the ended signal and reset by each start closure, so the second waitFor does not see
    // the first run's end.
    bool solveEnded = false;
    QObject::connect(&app.window->solving().solveCommand(), &SolveCommand::ended, [&] { solveEnded = true; });
    bool checkEnded = false;
    QObject::connect(&post.xServerCheck(), &XServerCheck::finished, [&] { checkEnded = true; });
    // Becomes null when the tabulation's run object is destroyed, which is how its over() reports
    // the end.
    QPointer<ProgramRun> tabulation;
    const QList<Program> programs{
        {QStringLiteral("cpp"), QStringLiteral("the preprocessor"),
         [&] {
             solveEnded = false;
             app.window->solving().runSolve();
         },
         [&] { return solveEnded; }},
        {QStringLiteral("animate"), QStringLiteral("the X-server query"),
         [&] {
             checkEnded = false;
             app.window->postProcessors().checkXServer();
         },
         [&] { return checkEnded; }},
        {QStringLiteral("tessary"), QStringLiteral("the tabulator"),
         [&] {
             app.state.setResultFileName(result);
             post.runTabulator();
             tabulation = post.tabulation();
         },
         [&] { return tabulation.isNull(); }},
    };

    QList<CaseResult> results;
    for (const Program& program : programs) {
        // Set before each program's two waits; the same role also names the program file used by
        // blockingGap.
        qputenv("FAKE_HANG", program.role.toLocal8Bit());
        CaseResult gap;
        gap.name = QStringLiteral("Longest interface gap while %1 runs 5 s").arg(program.name);
        gap.goal = CaseResult::Goal::Absolute;
        gap.limit = 0.1;
        CaseResult processor;
        processor.name = QStringLiteral("Processor time per 10 s while %1 runs").arg(program.name);
        processor.goal = CaseResult::Goal::Absolute;
        processor.limit = 0.1;
        processor.unit = QStringLiteral("s");
        const Wait wait = waitFor(program.start, program.over, true);
        gap.measured << wait.longestGap;
        // The processor time comes from a second run without the probe, whose wake-ups it would count.
        processor.measured << waitFor(program.start, program.over, false).processorPer10s;
        // A wall time shorter than programSeconds means the command reported its end before the
        // program could have finished.
        if (wait.wall < programSeconds)
            gap.failures << QStringLiteral("the command ended after %1 s, before the program").arg(wait.wall);
        gap.baseline << blockingGap(fakes.filePath(QStringLiteral("fake_") + program.role), {});
        gap.notes << QStringLiteral("%1 s wall; a blocking wait on the same program held the interface %2 s")
                         .arg(wait.wall, 0, 'f', 2)
                         .arg(gap.baseline.first(), 0, 'f', 2);
        for (const QString& message : app.dialogs.messages()) {
            // This one prompt is expected and passes; any other message is recorded as a failure.
            if (message != QStringLiteral("previous results not saved, save now?"))
                gap.failures << QStringLiteral("told: ") + message;
        }
        // Cleared so the next program's check sees only its own messages.
        app.dialogs.clearMessages();
        results << gap << processor;
    }
    qunsetenv("FAKE_HANG");
    qunsetenv("FAKE_HANG_SECONDS");
    qunsetenv("FAKE_ENGINE_SECONDS");
    QFile::remove(app.state.tempResultFile());
    // Marking the results as saved undoes the unsaved state left by the tabulation runs.
    app.state.setResultsSaved(true);
    return results;
}

} // namespace kelvane::bench
