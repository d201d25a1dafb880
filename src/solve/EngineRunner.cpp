#include "solve/EngineRunner.h"

#include "core/Failure.h"
#include "run/ProgramRun.h"
#include "run/RunningPrograms.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <utility>

namespace kelvane {

namespace {
// How often the wait looks for the input file.
constexpr int pollMilliseconds = 50;
} // namespace

EngineRunner::EngineRunner(QObject* parent) : QObject(parent) {}

// The run is a child: when the runner goes, it kills the engine.
EngineRunner::~EngineRunner() = default;

void EngineRunner::setRunningPrograms(RunningPrograms& programs)
{
    m_programs = &programs;
    connect(&programs, &RunningPrograms::aboutToStop, this, [this] {
        if (isRunning())
            m_stopRequested = true;
    });
}

bool EngineRunner::isRunning() const
{
    return m_run && m_run->isRunning();
}

void EngineRunner::stop()
{
    if (!isRunning())
        return;
    m_stopRequested = true;
    m_run->stop();
}

EngineRunner::WaitEnd EngineRunner::run(const CommandLine& command, const QString& inputFile)
{
    // An engine that outlives its solve (it removed its input but keeps running) is left to finish on its
    // own; its run deletes itself when it has.
    if (m_run)
        disconnect(m_run, nullptr, this, nullptr);
    m_stopRequested = false;
    m_exit.reset();
    m_outcome.reset();
    auto* run = new ProgramRun(command, this, ProgramRun::Output::Capture);
    m_run = run;

    // Codes 1 to 3 end the wait; QCoreApplication::quit ends every loop with 0.
    constexpr int inputRemoved = 1;
    constexpr int exited = 2;
    constexpr int failed = 3;
    QEventLoop loop;
    Failure failure;
    connect(run, &ProgramRun::output, this, &EngineRunner::output);
    connect(run, &ProgramRun::finished, this, [this, run] {
        m_exit = EngineExit{run->crashed(), run->exitCode()};
        Q_EMIT processEnded();
        if (m_outcome)
            Q_EMIT outcome(*std::exchange(m_outcome, std::nullopt), *m_exit);
    });
    connect(run, &ProgramRun::finished, &loop, [&loop] { loop.exit(exited); });
    connect(run, &ProgramRun::failedToStart, &loop, [&loop, &failure](const Failure& reason) {
        failure = reason;
        loop.exit(failed);
    });
    QTimer poll;
    poll.setInterval(pollMilliseconds);
    connect(&poll, &QTimer::timeout, &loop, [&loop, &inputFile] {
        if (!QFileInfo::exists(inputFile))
            loop.exit(inputRemoved);
    });

    if (m_programs)
        m_programs->add(*run, QStringLiteral("cable engine"));
    Q_EMIT started(command.text());
    run->start();
    poll.start();
    const int end = loop.exec();
    if (end == failed) {
        Q_EMIT processEnded();
        Q_EMIT failedToStart(failure.description);
        throw FailureError(failure);
    }
    if (end == inputRemoved)
        return WaitEnd::InputRemoved;
    if (end == exited)
        return WaitEnd::Exited;
    stop();
    return WaitEnd::Interrupted;
}

void EngineRunner::announceOutcome(EngineOutcome result)
{
    if (m_exit || !m_run)
        Q_EMIT outcome(result, m_exit.value_or(EngineExit()));
    else
        m_outcome = result;
}

} // namespace kelvane
