#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

namespace kelvane {

class ProgramRun;

// The external programs that a command of the window has started and still waits for (the engine, the
// preprocessor, a post-processor whose end a command waits for), so that ending the program can ask before
// it stops them. One list per main window; every run that a command waits for is added to it, and leaves
// it by itself when it has ended.
class RunningPrograms : public QObject
{
    Q_OBJECT

public:
    explicit RunningPrograms(QObject* parent = nullptr);
    ~RunningPrograms() override;

    // Whether ending the program asks before it stops the run: a check the window made of its own
    // accord (the X-server query) holds nothing of the user's and is stopped without a question.
    enum class Stop { AfterAsking, Quietly };

    // Adds a run, started or about to start, under the name shown to the user ("cable engine"); an empty
    // name takes the program's file name.
    void add(ProgramRun& run, const QString& name = QString(), Stop stop = Stop::AfterAsking);

    bool anyRunning() const;
    // Whether a run that ending the program must ask about is still running.
    bool anyToAskAbout() const;
    // The names of the programs still running, in the order they were added.
    QStringList names() const;

    // Kills every program still running (and its process group) without waiting: their runs report the
    // end from the event loop, as always, and whoever must not leave files behind removes them at once.
    void stopAll();

Q_SIGNALS:
    // A program was added or has ended.
    void changed();
    // stopAll is about to kill the programs: their owners take note that the end was asked for.
    void aboutToStop();

private:
    struct Entry
    {
        QPointer<ProgramRun> run;
        QString name;
        Stop stop = Stop::AfterAsking;
    };
    void forget(const ProgramRun* run);

    std::vector<Entry> m_entries;
};

} // namespace kelvane
