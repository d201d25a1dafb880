#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace kelvane {

class Dialogs;
class Settings;
class TempNames;

// Makes sure, once at start-up, that DISPLAY is set and that an X server answers on it, by running the
// viewer in its query mode. When the viewer is missing or the check fails, the animation commands are
// switched off for the rest of the run; when the server does not answer, the Server Query dialog lets the
// user start a server, set the display or give up.
class XServerCheck : public QObject
{
    Q_OBJECT

public:
    XServerCheck(Settings& settings, Dialogs& dialogs, TempNames& names, QWidget* dialogParent,
                 QObject* parent = nullptr);

    // The computer's name; QSysInfo::machineHostName unless a test gives another source.
    void setHostNameSource(std::function<QString()> source) { m_hostName = std::move(source); }

    void run();

Q_SIGNALS:
    // The three animation commands must be disabled.
    void animationSwitchedOff();
    // The run-time control panel option must be cleared and disabled.
    void runtimeControlPanelSwitchedOff();

private:
    enum class Answer { Settled, ServerDown };
    Answer query(QString& message);
    void prepareDisplay();
    // Start Server and Set Display: true when the check is to run again.
    bool startServer();
    bool setDisplay();

    Settings& m_settings;
    Dialogs& m_dialogs;
    TempNames& m_names;
    QPointer<QWidget> m_dialogParent;
    std::function<QString()> m_hostName;
};

} // namespace kelvane
