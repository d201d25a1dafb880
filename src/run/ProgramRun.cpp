#include "run/ProgramRun.h"

#include "run/ProgramRunner.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvane {

namespace {

// Every run leads a process group of its own, so that ending it ends what it started too (an engine that is
// a wrapper script leaves its children otherwise). Where there are no groups, the program alone. With
// privateFiles, what the program creates is the user's alone.
void startInOwnProcessGroup(QProcess& process, bool privateFiles)
{
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([privateFiles] {
        ::setpgid(0, 0);
        if (privateFiles)
            ::umask(077);
    });
#else
    Q_UNUSED(process);
    Q_UNUSED(privateFiles);
#endif
}

void signalGroup(qint64 leader, bool force, QProcess* process)
{
#ifdef Q_OS_UNIX
    if (leader > 0) {
        ::kill(-pid_t(leader), force ? SIGKILL : SIGTERM);
        return;
    }
#else
    Q_UNUSED(leader);
#endif
    if (process && process->state() != QProcess::NotRunning) {
        if (force)
            process->kill();
        else
            process->terminate();
    }
}

} // namespace

ProgramRun::ProgramRun(CommandLine command, QObject* parent, Output output)
    : QObject(parent), m_command(std::move(command)), m_output(output), m_decoder(QStringDecoder::System),
      m_errorDecoder(QStringDecoder::System)
{
}

ProgramRun::~ProgramRun()
{
    // A run that goes with its owner takes its program and what that started with it; the process object
    // itself is a child and reaps it.
    if (m_process && m_process->state() != QProcess::NotRunning)
        signalGroup(m_group, true, m_process);
}

QString ProgramRun::displayName() const
{
    return QFileInfo(m_command.program()).fileName();
}

bool ProgramRun::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning && !m_killed;
}

qint64 ProgramRun::elapsedMilliseconds() const
{
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}

void ProgramRun::start()
{
    if (m_process || m_ended)
        return;
    m_clock.start();
    const QString program = m_command.location();
    if (program.isEmpty()) {
        end(true, Failure{int(QProcess::FailedToStart),
                          QStringLiteral("program not found: ") + m_command.program()});
        return;
    }
    auto* process = new QProcess(this);
    m_process = process;
    process->setProgram(program);
    process->setArguments(m_command.arguments());
    process->setStandardInputFile(QProcess::nullDevice());
    startInOwnProcessGroup(*process, m_privateFiles);
    if (m_output == Output::Capture) {
        process->setProcessChannelMode(QProcess::MergedChannels);
        connect(process, &QProcess::readyReadStandardOutput, this, &ProgramRun::readOutput);
    } else if (m_output == Output::Separate) {
        connect(process, &QProcess::readyReadStandardOutput, this, &ProgramRun::readOutput);
        connect(process, &QProcess::readyReadStandardError, this, &ProgramRun::readOutput);
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    connect(process, &QProcess::started, this, [this, process] {
        m_group = process->processId();
        Q_EMIT started();
    });
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        m_crashed = status == QProcess::CrashExit;
        m_exitCode = exitCode;
        // A stopped program's group goes with it: a child that outlived its parent's end is not left
        // running.
        if (m_stopRequested)
            signalGroup(m_group, true, nullptr);
        readOutput();
        end(false);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(true, processStartFailure(process->errorString()));
    });
    process->start();
}

void ProgramRun::stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    signalGroup(m_group, false, m_process);
    QTimer::singleShot(killAfterMilliseconds, m_process, [this, process = m_process] {
        if (process && process->state() != QProcess::NotRunning)
            signalGroup(m_group, true, process);
    });
}

void ProgramRun::kill()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_killed = true;
    signalGroup(m_group, true, m_process);
}

void ProgramRun::readOutput()
{
    if (m_output == Output::Discard || !m_process)
        return;
    const QString text = m_decoder.decode(m_process->readAllStandardOutput());
    if (!text.isEmpty())
        Q_EMIT output(text);
    if (m_output == Output::Separate) {
        const QString error = m_errorDecoder.decode(m_process->readAllStandardError());
        if (!error.isEmpty())
            Q_EMIT errorOutput(error);
    }
}

void ProgramRun::end(bool failed, const Failure& failure)
{
    if (m_ended)
        return;
    m_ended = true;
    // Delivered from the event loop, so that a caller that goes on with its command (and may start
    // another program) never does so inside QProcess's own signal or inside start().
    QTimer::singleShot(0, this, [this, failed, failure] {
        Q_EMIT ended();
        if (failed)
            Q_EMIT failedToStart(failure);
        else
            Q_EMIT finished();
        deleteLater();
    });
}

} // namespace kelvane
