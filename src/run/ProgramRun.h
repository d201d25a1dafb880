#pragma once

#include "core/Failure.h"
#include "run/CommandLine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringDecoder>

class QProcess;

namespace kelvane {

// One run of an external program, in the background: the interface thread never waits on it.
//
//     auto* run = new ProgramRun(command, parent);
//     connect(run, &ProgramRun::finished, ...);       // the program has ended (exited, crashed or stopped)
//     connect(run, &ProgramRun::failedToStart, ...);  // it never ran: not found, not executable, ...
//     run->start();
//
// The program is found as findProgram finds it and started from its argument list, never through a
// shell, without a console and with no standard input. ended() comes first, for whoever only watches
// runs (a progress display); then exactly one of finished and failedToStart is emitted, always from the event
// loop (never from inside start()), and the run deletes itself after that signal has been delivered; hold it
// in a QPointer. Its exit status is not looked at: every caller judges success by the files it expects.
// The program leads a process group of its own: stop() asks the group to end and kills it when the program
// is still there killAfterMilliseconds later (and whatever of the group is left once a stopped program has
// ended); kill() and a run that is destroyed (its parent goes) kill the group.
class ProgramRun : public QObject
{
    Q_OBJECT

public:
    enum class Output {
        Discard, // the program's standard output and error go nowhere
        Capture, // both, merged, arrive through output() as they are written
        Separate // standard output through output(), standard error through errorOutput()
    };

    static constexpr int killAfterMilliseconds = 3000;

    explicit ProgramRun(CommandLine command, QObject* parent = nullptr, Output output = Output::Discard);
    ~ProgramRun() override;

    // Files the program creates are its user's alone (mode 0600): for programs that write private text into
    // a shared folder. Before start().
    void setPrivateFiles() { m_privateFiles = true; }
    void start();
    // Terminate, then kill after killAfterMilliseconds. Does nothing when the program is not running.
    void stop();
    // Kills the program at once (the program is ending): it can write nothing more, and from here on the run
    // no longer counts as running, though the end is reported from the event loop as always. Nothing waits
    // for the process to be reaped.
    void kill();

    const CommandLine& command() const { return m_command; }
    // The program's file name, as a progress display names it.
    QString displayName() const;
    bool isRunning() const;
    bool stopRequested() const { return m_stopRequested; }
    // Since start(); 0 before it.
    qint64 elapsedMilliseconds() const;
    // How the program ended, once finished has been emitted: whether it crashed (on Unix, ended by a
    // signal) and its exit code, or the signal's number when it crashed.
    bool crashed() const { return m_crashed; }
    int exitCode() const { return m_exitCode; }

Q_SIGNALS:
    void started();
    // The run is over, before finished or failedToStart.
    void ended();
    void output(const QString& text);
    void errorOutput(const QString& text);
    void finished();
    void failedToStart(const kelvane::Failure& failure);

private:
    void readOutput();
    void end(bool failed, const Failure& failure = Failure());

    CommandLine m_command;
    Output m_output;
    QPointer<QProcess> m_process;
    qint64 m_group = 0; // the program's process id, which is its group's
    QStringDecoder m_decoder;
    QStringDecoder m_errorDecoder;
    QElapsedTimer m_clock;
    bool m_privateFiles = false;
    bool m_stopRequested = false;
    bool m_killed = false;
    bool m_ended = false;
    bool m_crashed = false;
    int m_exitCode = 0;
};

} // namespace kelvane
