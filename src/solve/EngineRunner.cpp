#include "solve/EngineRunner.h"

#include "core/Failure.h"
#include "run/ProgramRunner.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace kelvane {

namespace {
// How often the wait looks for the input file, and how long a stopped engine gets before it is killed.
constexpr int pollMilliseconds = 50;
constexpr int killAfterMilliseconds = 3000;

// An engine that outlives its solve (it removed its input but keeps running) is left to finish on its own.
void retire(QProcess* process)
{
    if (!process)
        return;
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process] { process->readAll(); });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}
} // namespace

EngineRunner::EngineRunner(QObject* parent) : QObject(parent), m_decoder(QStringDecoder::System) {}

EngineRunner::~EngineRunner()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(killAfterMilliseconds);
    }
}

bool EngineRunner::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void EngineRunner::stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_process->terminate();
    QPointer<QProcess> process = m_process;
    QTimer::singleShot(killAfterMilliseconds, this, [process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void EngineRunner::readOutput()
{
    if (m_process)
        Q_EMIT output(m_decoder.decode(m_process->readAll()));
}

EngineRunner::WaitEnd EngineRunner::run(const CommandLine& command, const QString& inputFile)
{
    const QString program = findProgram(command.program());
    if (program.isEmpty())
        throw FailureError(int(QProcess::FailedToStart),
                           QStringLiteral("program not found: ") + command.program());

    retire(m_process);
    m_stopRequested = false;
    m_decoder = QStringDecoder(QStringDecoder::System);
    auto* process = new QProcess(this);
    m_process = process;
    process->setProgram(program);
    process->setArguments(command.arguments());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, &EngineRunner::readOutput);
    connect(process, &QProcess::finished, this, [this] {
        readOutput();
        Q_EMIT processEnded();
    });

    Q_EMIT started(command.text());
    process->start();
    if (!process->waitForStarted(-1)) {
        const Failure failure{int(process->error()), process->errorString()};
        process->deleteLater();
        Q_EMIT processEnded();
        throw FailureError(failure);
    }

    // Codes 1 and 2 end the wait; QCoreApplication::quit ends every loop with 0.
    constexpr int inputRemoved = 1;
    constexpr int exited = 2;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMilliseconds);
    connect(&poll, &QTimer::timeout, &loop, [&loop, &inputFile] {
        if (!QFileInfo::exists(inputFile))
            loop.exit(inputRemoved);
    });
    connect(process, &QProcess::finished, &loop, [&loop] { loop.exit(exited); });
    poll.start();
    const int end = loop.exec();
    if (end == inputRemoved)
        return WaitEnd::InputRemoved;
    if (end == exited)
        return WaitEnd::Exited;
    stop();
    return WaitEnd::Interrupted;
}

void EngineRunner::announceOutcome(EngineOutcome result)
{
    Q_EMIT outcome(result);
}

} // namespace kelvane
