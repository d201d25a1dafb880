/*
 * Runs one job program through ProgramRun, writes everything it prints to the job's log and emits
 * the last complete line of each chunk. A failure to start becomes the same finished signal, with
 * its reason in m_error.
 */
#include "batch/JobProcess.h"

#include "run/ProgramRun.h"

#include <QFile>

namespace kelvane {

bool JobProcess::isRunning() const
{
    return m_run && m_run->isRunning();
}

void JobProcess::start(const CommandLine& command, QFile* log, bool privateFiles)
{
    m_log = log;
    m_partialLine.clear();
    m_error.clear();
    auto* run = new ProgramRun(command, this, ProgramRun::Output::Capture);
    m_run = run;
    connect(run, &ProgramRun::output, this, &JobProcess::take);
    connect(run, &ProgramRun::finished, this, &JobProcess::finished);
    connect(run, &ProgramRun::failedToStart, this, [this](const Failure& failure) {
        m_error = failure.description;
        Q_EMIT finished();
    });
    if (privateFiles)
        run->setPrivateFiles();
    run->start();
}

void JobProcess::stop()
{
    if (m_run)
        m_run->stop();
}

void JobProcess::kill()
{
    if (m_run)
        m_run->kill();
}

void JobProcess::take(const QString& text)
{
    if (m_log)
        m_log->write(text.toLocal8Bit());
    // Only the last full line of a chunk is emitted: for "a\nb\nc", line is "b" and "c" waits as
    // the partial line; if the chunk's only newline ends it, the waiting partial text is put in
    // front.
    const qsizetype end = text.lastIndexOf(QLatin1Char('\n'));
    if (end < 0) {
        m_partialLine += text;
        return;
    }
    const qsizetype begin = end > 0 ? text.lastIndexOf(QLatin1Char('\n'), end - 1) + 1 : 0;
    QString line = begin == 0 ? m_partialLine + text.left(end) : text.mid(begin, end - begin);
    m_partialLine = text.mid(end + 1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    Q_EMIT lineWritten(line);
}

} // namespace kelvane
