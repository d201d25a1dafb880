#pragma once

#include "core/Failure.h"
#include "run/CommandLine.h"
#include "solve/EngineEnd.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

namespace kelvane {

class ProgramRun;
class RunningPrograms;

// Runs the cable engine: starts it through ProgramRun without a console, passes on what it writes on its
// standard output and error as it arrives, and watches in the background until it has removed its input
// file or has exited; the window goes on working meanwhile.
class EngineRunner : public QObject
{
    Q_OBJECT

public:
    explicit EngineRunner(QObject* parent = nullptr);
    ~EngineRunner() override;

    // Starts the engine and returns. waitOver follows once it has removed inputFile or has exited, or
    // notStarted when it could not start; always from the event loop, never from inside start().
    void start(const CommandLine& command, const QString& inputFile);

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
    // The engine has removed its input file or has exited: the solve takes its result.
    void waitOver();
    // The engine could not be started (after failedToStart).
    void notStarted(const kelvane::Failure& failure);

private:
    void endWait();

    QPointer<ProgramRun> m_run;
    QPointer<RunningPrograms> m_programs;
    bool m_stopRequested = false;
    std::optional<EngineExit> m_exit;       // once the engine process of this run has ended
    std::optional<EngineOutcome> m_outcome; // announced while the process still ran
    QString m_inputFile;
    // Looks for the input file while the wait lasts.
    QTimer m_poll;
};

} // namespace kelvane
