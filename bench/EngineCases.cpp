/*
 * Benchmarks the solve command against an engine program whose run time and line count are set
 * through environment variables. solveOnce starts one solve through the window's solving commands.
 * It then processes events until the command's ended signal or a 120 s timeout, and measures wall
 * time, this process's processor time and, optionally, the longest gap between ticks of a 10 ms
 * timer. engineCases runs a short first solve, then a quiet case and a chatty case, checking every
 * run for a result file and unexpected dialog messages. At the end it clears the variables and the
 * result file.
 */
#include "BenchWidgets.h"
#include "Cases.h"

#include "app/SolvingCommands.h"
#include "core/TextEditor.h"
#include "solve/EngineOutputWindow.h"
#include "solve/SolveCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace kelvane::bench {

namespace {

constexpr double engineSeconds = 10.0;
constexpr int chattyLines = 1000000;
constexpr int probeMilliseconds = 10;
// The longest gap allowed between probe ticks, counting the period itself.
constexpr qint64 answerWithinMilliseconds = 100;

// Figures of one solve: processor and wall time in seconds, the stall in ms, and whether the
// result file exists.
struct SolveRun
{
    double processor = 0;
    double wall = 0;
    qint64 longestStallMs = 0; // how long the interface went without answering a timer, beyond its period
    bool resultWritten = false;
};

// One solve with the stand-in engine. With probe, a timer that should fire every 10 ms tells how the
// interface answers (it costs processor time of its own, so the quiet case runs without it).
SolveRun solveOnce(BenchApp& app, double seconds, int lines, bool probeInterface)
{
    // Set in this process's environment before runSolve starts the solve.
    qputenv("FAKE_ENGINE_SECONDS", QByteArray::number(seconds));
    qputenv("FAKE_ENGINE_LINES", QByteArray::number(lines));
    SolveRun run;
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(probeMilliseconds);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Lateness beyond the period: a tick 35 ms after the previous one records a 25 ms stall.
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.elapsed() - probeMilliseconds);
        sinceTick.start();
    });
    QElapsedTimer wall;
    const double before = processorSeconds();
    wall.start();
    // Started even without the probe, so the first tick measures from here.
    sinceTick.start();
    if (probeInterface)
        probe.start();
    // The solve goes on in the background; it has ended when its command says so.
    bool ended = false;
    SolveCommand& solve = app.window->solving().solveCommand();
    // Connected before runSolve, so an ended signal emitted while runSolve is still running is not
    // missed; disconnected afterwards because it captures a local.
    const QMetaObject::Connection endedConnection =
        QObject::connect(&solve, &SolveCommand::ended, [&ended] { ended = true; });
    QTimer patience;
    patience.setSingleShot(true);
    // A solve that never ends stops the waiting after 120 s, and its figures are still returned.
    QObject::connect(&patience, &QTimer::timeout, [&ended] { ended = true; });
    patience.start(std::chrono::seconds(120));
    app.window->solving().runSolve();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(endedConnection);
    probe.stop();
    run.wall = double(wall.nsecsElapsed()) / 1e9;
    run.processor = processorSeconds() - before;
    // An empty path counts as not written, without asking the file system.
    run.resultWritten = !app.state.tempResultFile().isEmpty() && QFile::exists(app.state.tempResultFile());
    return run;
}

// Adds a failure when the result file is missing, and another for each dialog message except the
// offer to save previous results, which is tolerated.
void checkRun(CaseResult& result, const SolveRun& run, const BenchApp& app)
{
    if (!run.resultWritten)
        result.failures << QStringLiteral("the solve left no current result");
    for (const QString& message : app.dialogs.messages()) {
        if (message != QStringLiteral("previous results not saved, save now?"))
            result.failures << QStringLiteral("told: ") + message;
    }
}

} // namespace

QList<CaseResult> engineCases(const BenchContext& context)
{
    BenchApp app(context);
    // Points the settings at the engine program in fakesDir and the temporary directory at
    // workDir, with a trailing slash.
    app.settings.write(Settings::files, Settings::engine,
                       QDir(context.fakesDir).filePath(QStringLiteral("fake_engine")));
    app.settings.write(Settings::files, Settings::tmpDir, context.workDir + QLatin1Char('/'));
    app.createWindow();
    showAndExpose(*app.window);
    app.window->editor().setText(QStringLiteral("problem\n  segment 1\nend\n"));
    solveOnce(app, 0.2, 5, false); // creates the dialogs and the output window once
    app.dialogs.clearMessages();
    // Between one and three runs whatever context.runs is, since each takes about 10 s: runs of 0
    // or 8 give 1 or 3.
    const int runs = std::max(1, std::min(context.runs, 3));

    CaseResult quiet;
    quiet.name = QStringLiteral("Processor time while the engine runs 10 s");
    quiet.goal = CaseResult::Goal::Absolute;
    // Absolute goal: processor time below 0.1 s across a 10 s solve, with the probe off.
    quiet.limit = 0.1;
    quiet.unit = QStringLiteral("s");
    for (int i = 0; i < runs; ++i) {
        const SolveRun run = solveOnce(app, engineSeconds, 10, false);
        quiet.measured << run.processor;
        checkRun(quiet, run, app);
    }
    app.dialogs.clearMessages();

    CaseResult chatty;
    chatty.name = QStringLiteral("Engine printing 1,000,000 lines in 10 s");
    chatty.goal = CaseResult::Goal::Absolute;
    // Processor time must stay under 3 s while the engine prints 1,000,000 lines.
    chatty.limit = 3.0;
    chatty.unit = QStringLiteral("s");
    EngineOutputWindow& output = app.window->solving().engineOutput();
    const QString lastLine = QStringLiteral("step %1 of %1").arg(chattyLines);
    for (int i = 0; i < runs; ++i) {
        const SolveRun run = solveOnce(app, engineSeconds, chattyLines, true);
        // The window has kept up when the last line is there at once, or after a short final batch.
        QElapsedTimer catchUp;
        catchUp.start();
        // Waits up to one second after the solve for the last line, processing events in 20 ms
        // slices.
        while (!output.outputText().contains(lastLine) && catchUp.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        chatty.measured << run.processor;
        checkRun(chatty, run, app);
        chatty.notes << QStringLiteral(
                            "run %1: %2 s wall, interface answered within %3 ms, last line shown %4 ms "
                            "after the solve returned")
                            .arg(i + 1)
                            .arg(run.wall, 0, 'f', 2)
                            .arg(run.longestStallMs + probeMilliseconds)
                            .arg(catchUp.elapsed());
        // For example, a 95 ms stall is a 105 ms gap, above 100 ms, so the run fails.
        if (run.longestStallMs + probeMilliseconds > answerWithinMilliseconds)
            chatty.failures << QStringLiteral("the interface did not answer for %1 ms")
                                   .arg(run.longestStallMs + probeMilliseconds);
        if (!output.outputText().contains(lastLine))
            chatty.failures << QStringLiteral("the output window never showed \"%1\"").arg(lastLine);
        // The solve may take at most 15% over the engine's 10 s, that is 11.5 s.
        if (run.wall > engineSeconds * 1.15)
            chatty.failures
                << QStringLiteral("the engine was held up: the solve took %1 s").arg(run.wall, 0, 'f', 2);
    }
    qunsetenv("FAKE_ENGINE_SECONDS");
    qunsetenv("FAKE_ENGINE_LINES");
    QFile::remove(app.state.tempResultFile());
    // Removes the result file and marks the results saved, so the state holds no unsaved result
    // afterwards.
    app.state.setResultsSaved(true);
    return {quiet, chatty};
}

} // namespace kelvane::bench
