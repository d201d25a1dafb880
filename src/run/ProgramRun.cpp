#include "run/ProgramRun.h"

#include "run/ProgramRunner.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kelvane {

ProgramRun::ProgramRun(CommandLine command, QObject* parent, Output output)
    : QObject(parent), m_command(std::move(command)), m_output(output), m_decoder(QStringDecoder::System)
{
}

ProgramRun::~ProgramRun()
{
    // A run that goes with its owner takes its program with it; the process object itself is a child and
    // reaps it.
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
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
    const QString program = findProgram(m_command.program());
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
#ifdef Q_OS_UNIX
    if (m_privateFiles)
        process->setChildProcessModifier([] { ::umask(077); });
#endif
    if (m_output == Output::Capture) {
        process->setProcessChannelMode(QProcess::MergedChannels);
        connect(process, &QProcess::readyReadStandardOutput, this, &ProgramRun::readOutput);
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    connect(process, &QProcess::started, this, &ProgramRun::started);
    connect(process, &QProcess::finished, this, [this] {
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
    m_process->terminate();
    QTimer::singleShot(killAfterMilliseconds, m_process, [process = m_process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void ProgramRun::kill()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_killed = true;
    m_process->kill();
}

void ProgramRun::readOutput()
{
    if (m_output == Output::Capture && m_process) {
        const QString text = m_decoder.decode(m_process->readAll());
        if (!text.isEmpty())
            Q_EMIT output(text);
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
