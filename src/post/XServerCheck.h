#pragma once

#include "core/Failure.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace kelvane {

class Dialogs;
class ProgramRun;
class Settings;
class TempNames;

// Makes sure, once at start-up, that DISPLAY is set and that an X server answers on it, by running the
// viewer in its query mode. When the viewer is missing or the check fails, the animation commands are
// switched off for the rest of the run; when the server does not answer, the Server Query dialog lets the
// user start a server, set the display or give up. The query runs in the background: the window goes on
// working, and the animation commands keep their state until the answer is in.
class XServerCheck : public QObject
{
    Q_OBJECT

public:
    XServerCheck(Settings& settings, Dialogs& dialogs, TempNames& names, QWidget* dialogParent,
                 QObject* parent = nullptr);

    // The computer's name; QSysInfo::machineHostName unless a test gives another source.
    void setHostNameSource(std::function<QString()> source) { m_hostName = std::move(source); }

    // Starts the check; it ends with finished(). Does nothing while a check is in progress.
    void run();
    bool isRunning() const { return m_running; }

    // A viewer that has not answered after this long is stopped, and the check fails.
    static constexpr int defaultQueryTimeoutMilliseconds = 30000;
    void setQueryTimeout(int milliseconds) { m_timeout.setInterval(milliseconds); }

Q_SIGNALS:
    // The viewer's query has started; the check waits for it.
    void queryStarted(kelvane::ProgramRun* run);
    // The check is over, whatever its outcome.
    void finished();
    // The three animation commands must be disabled.
    void animationSwitchedOff();
    // The run-time control panel option must be cleared and disabled.
    void runtimeControlPanelSwitchedOff();

private:
    void startQuery();
    void answerArrived(ProgramRun& run, const QString& answerFile);
    void queryFailed(const Failure& failure, const QString& answerFile);
    void serverDown(const QString& message);
    void finish();
    void prepareDisplay();
    // Start Server and Set Display: true when the check is to run again. Their boxes go over the Server
    // Query dialog (dialogs).
    bool startServer(Dialogs& dialogs);
    bool setDisplay(Dialogs& dialogs);

    Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_names;
    QPointer<QWidget> m_dialogParent;
    std::function<QString()> m_hostName;
    QPointer<ProgramRun> m_query;
    QTimer m_timeout;
    bool m_timedOut = false;
    bool m_running = false;
};

} // namespace kelvane
