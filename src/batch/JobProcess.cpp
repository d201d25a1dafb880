#include "batch/JobProcess.h"

#include "run/ProgramRunner.h"

#include <QFile>
#include <QProcess>
#include <QTimer>

namespace kelvane {

namespace {
constexpr int killAfterMilliseconds = 3000;
} // namespace

JobProcess::JobProcess(QObject* parent) : QObject(parent) {}

JobProcess::~JobProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(killAfterMilliseconds);
    }
}

bool JobProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void JobProcess::start(const CommandLine& command, QFile* log)
{
    m_log = log;
    m_partialLine.clear();
    m_error.clear();
    const QString program = findProgram(command.program());
    if (program.isEmpty()) {
        m_error = QStringLiteral("program not found: ") + command.program();
        QTimer::singleShot(0, this, &JobProcess::finished);
        return;
    }
    auto* process = new QProcess(this);
    m_process = process;
    process->setProgram(program);
    process->setArguments(command.arguments());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, &JobProcess::readOutput);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        m_error = process->errorString();
        process->deleteLater();
        Q_EMIT finished();
    });
    connect(process, &QProcess::finished, this, [this, process] {
        readOutput();
        process->deleteLater();
        Q_EMIT finished();
    });
    process->start();
}

void JobProcess::stop()
{
    if (!isRunning())
        return;
    m_process->terminate();
    QTimer::singleShot(killAfterMilliseconds, m_process, [process = m_process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void JobProcess::readOutput()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAll();
    if (bytes.isEmpty())
        return;
    if (m_log)
        m_log->write(bytes);
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end < 0) {
        m_partialLine += bytes;
        return;
    }
    const qsizetype begin = end > 0 ? bytes.lastIndexOf('\n', end - 1) + 1 : 0;
    QByteArray line = begin == 0 ? m_partialLine + bytes.left(end) : bytes.mid(begin, end - begin);
    m_partialLine = bytes.mid(end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    Q_EMIT lineWritten(QString::fromLocal8Bit(line));
}

} // namespace kelvane
