#pragma once

#include "run/CommandLine.h"
#include "solve/EngineEnd.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace kelvane {

class ProgramRun;
class RunningPrograms;

// Runs the cable engine: starts it through ProgramRun without a console, passes on what it writes on its
// standard output and error as it arrives, and waits -- in a nested event loop, so the window goes on
// working -- until it has removed its input file or has exited.
class EngineRunner : public QObject
{
    Q_OBJECT

public:
    explicit EngineRunner(QObject* parent = nullptr);
    ~EngineRunner() override;

    enum class WaitEnd { InputRemoved, Exited, Interrupted };

    // Starts the engine and waits. Interrupted means the application is quitting: the engine has been
    // told to stop and the caller should touch nothing more. Throws FailureError when it cannot start.
    WaitEnd run(const CommandLine& command, const QString& inputFile);

    // The list of running programs that the engine joins while it runs, so that ending the program asks
    // first. A stop through the list counts as a stop of the engine.
    void setRunningPrograms(RunningPrograms& programs);

    bool isRunning() const;
    // Ends the running engine: asked to terminate, killed a few seconds later if it is still there.
    void stop();
    bool stopRequested() const { return m_stopRequested; }

    // Told by the solve once it has looked for the result. The outcome signal follows when the engine
    // process has ended too, so that it tells how: an engine may go on after removing its input.
    void announceOutcome(EngineOutcome outcome);

Q_SIGNALS:
    void started(const QString& commandText);
    void output(const QString& text);
    void processEnded();
    // The engine could not be started; the reason as the system gives it.
    void failedToStart(const QString& reason);
    void outcome(kelvane::EngineOutcome outcome, const kelvane::EngineExit& exit);

private:
    QPointer<ProgramRun> m_run;
    QPointer<RunningPrograms> m_programs;
    bool m_stopRequested = false;
    std::optional<EngineExit> m_exit;       // once the engine process of this run has ended
    std::optional<EngineOutcome> m_outcome; // announced while the process still ran
};

} // namespace kelvane
