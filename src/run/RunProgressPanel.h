#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvane {

class ProgramRun;
class WaitedPrograms;

// The small panel that shows a waited-for program half a second after it started: its name, the time it
// has been running, and Stop. It hides itself when no program is waited for.
class RunProgressPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int showAfterMilliseconds = 500;

    explicit RunProgressPanel(WaitedPrograms& programs, QWidget* parent = nullptr);

    QString text() const;
    QPushButton& stopButton() const { return *m_stop; }

Q_SIGNALS:
    // The panel was shown or hidden (the window may give it room only while it shows).
    void shownChanged(bool shown);

private:
    void follow(ProgramRun* run);
    void refresh();
    void setShown(bool shown);

    WaitedPrograms& m_programs;
    QPointer<ProgramRun> m_run;
    QLabel* m_label = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer m_showTimer;
    QTimer m_tick;
};

} // namespace kelvane
