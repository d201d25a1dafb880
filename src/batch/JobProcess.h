#pragma once

#include "run/CommandLine.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QFile;
class QProcess;

namespace kelvane {

// One program of a job, run in the background: started from its argument list, its standard output and
// error appended to the job's log as they arrive, the last complete line passed on.
class JobProcess : public QObject
{
    Q_OBJECT

public:
    explicit JobProcess(QObject* parent = nullptr);
    ~JobProcess() override;

    // Starts the program; finished follows, also when it cannot start (with the reason in error()).
    void start(const CommandLine& command, QFile* log);
    // Asks the program to end; it is killed if it is still there a few seconds later.
    void stop();
    bool isRunning() const;
    QString error() const { return m_error; }

Q_SIGNALS:
    void lineWritten(const QString& line);
    void finished();

private:
    void readOutput();

    QPointer<QProcess> m_process;
    QFile* m_log = nullptr;
    QByteArray m_partialLine;
    QString m_error;
};

} // namespace kelvane
