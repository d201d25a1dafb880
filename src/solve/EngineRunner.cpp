#include "solve/EngineRunner.h"

#include "core/Failure.h"
#include "run/ProgramRun.h"
#include "run/RunningPrograms.h"

#include <QFileInfo>
#include <utility>

namespace kelvane {

namespace {
// How often the wait looks for the input file.
constexpr int pollMilliseconds = 50;
} // namespace

EngineRunner::EngineRunner(QObject* parent) : QObject(parent)
{
    m_poll.setInterval(pollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        if (!QFileInfo::exists(m_inputFile))
            endWait();
    });
}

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

void EngineRunner::start(const CommandLine& command, const QString& inputFile)
{
    // An engine that outlives its solve (it removed its input but keeps running) is left to finish on its
    // own; its run deletes itself when it has.
    if (m_run)
        disconnect(m_run, nullptr, this, nullptr);
    m_stopRequested = false;
    m_exit.reset();
    m_outcome.reset();
    m_inputFile = inputFile;
    auto* run = new ProgramRun(command, this, ProgramRun::Output::Capture);
    m_run = run;

    connect(run, &ProgramRun::output, this, &EngineRunner::output);
    connect(run, &ProgramRun::finished, this, [this, run] {
        m_exit = EngineExit{run->crashed(), run->exitCode()};
        Q_EMIT processEnded();
        if (m_outcome)
            Q_EMIT outcome(*std::exchange(m_outcome, std::nullopt), *m_exit);
        endWait();
    });
    connect(run, &ProgramRun::failedToStart, this, [this](const Failure& failure) {
        m_poll.stop();
        Q_EMIT processEnded();
        Q_EMIT failedToStart(failure.description);
        Q_EMIT notStarted(failure);
    });

    if (m_programs)
        m_programs->add(*run, QStringLiteral("cable engine"));
    Q_EMIT started(command.text());
    run->start();
    m_poll.start();
}

void EngineRunner::endWait()
{
    if (!m_poll.isActive())
        return;
    m_poll.stop();
    Q_EMIT waitOver();
}

void EngineRunner::announceOutcome(EngineOutcome result)
{
    if (m_exit || !m_run)
        Q_EMIT outcome(result, m_exit.value_or(EngineExit()));
    else
        m_outcome = result;
}

} // namespace kelvane
