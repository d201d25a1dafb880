#pragma once

#include "run/CommandLine.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QFile;

namespace kelvane {

class ProgramRun;

// One program of a job, run in the background: its standard output and error appended to the job's log as
// they arrive, the last complete line passed on.
class JobProcess : public QObject
{
    Q_OBJECT

public:
    explicit JobProcess(QObject* parent = nullptr) : QObject(parent) {}

    // Starts the program; finished follows, also when it cannot start (with the reason in error()).
    // privateFiles: the files it creates are the user's alone (ProgramRun::setPrivateFiles).
    void start(const CommandLine& command, QFile* log, bool privateFiles = false);
    // Asks the program to end; it is killed if it is still there a few seconds later.
    void stop();
    // Kills the program at once (the program is ending).
    void kill();
    bool isRunning() const;
    QString error() const { return m_error; }

Q_SIGNALS:
    void lineWritten(const QString& line);
    void finished();

private:
    void take(const QString& text);

    QPointer<ProgramRun> m_run;
    QFile* m_log = nullptr;
    QString m_partialLine;
    QString m_error;
};

} // namespace kelvane
