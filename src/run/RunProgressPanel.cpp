/*
 * Shows which waited-for program is running and for how long. WaitedPrograms' runAdded and
 * runEnded signals choose the run to follow, and the panel always follows the latest one still
 * listed. A single-shot timer delays showing the panel, and a one-second tick refreshes the label
 * only while it is visible. The panel hides once no run is left.
 */
#include "run/RunProgressPanel.h"

#include "run/ProgramRun.h"
#include "run/WaitedPrograms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelvane {

namespace {
// The elapsed time is shown in whole seconds: a tick a second is enough.
constexpr int tickMilliseconds = 1000;

// Under a minute the text is whole seconds, otherwise minutes and two-digit seconds: 59999 ms
// gives "59 s", and 125000 ms gives "2:05".
QString elapsedText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

RunProgressPanel::RunProgressPanel(WaitedPrograms& programs, QWidget* parent)
    : QWidget(parent), m_programs(programs), m_label(new QLabel(this)),
      m_stop(new QPushButton(QStringLiteral("Stop"), this))
{
    setObjectName(QStringLiteral("fraRunProgress"));
    m_label->setObjectName(QStringLiteral("lblRunProgress"));
    m_stop->setObjectName(QStringLiteral("cmdStopRun"));
    m_stop->setToolTip(QStringLiteral("Stop the program: it is asked to end, and ended after 3 seconds"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_stop);
    hide();

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(showAfterMilliseconds);
    connect(&m_showTimer, &QTimer::timeout, this, [this] { setShown(true); });
    m_tick.setInterval(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &RunProgressPanel::refresh);

    // The button is disabled after one click so the run is asked to stop only once; follow enables
    // it again for a run that is not yet stopping.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->stop();
        m_stop->setEnabled(false);
    });
    connect(&programs, &WaitedPrograms::runAdded, this, &RunProgressPanel::follow);
    // When runs remain, the panel follows the latest of them. When none remain, the pending show
    // is cancelled, so a run shorter than the delay never shows the panel.
    connect(&programs, &WaitedPrograms::runEnded, this, [this] {
        const QList<ProgramRun*> runs = m_programs.runs();
        if (runs.isEmpty()) {
            m_run = nullptr;
            m_showTimer.stop();
            setShown(false);
        } else {
            follow(runs.last());
        }
    });
}

void RunProgressPanel::follow(ProgramRun* run)
{
    if (m_run == run)
        return;
    m_run = run;
    m_stop->setEnabled(!run->stopRequested());
    refresh();
    // A delay that is already counting is not restarted, so a second run started within it does
    // not postpone the panel.
    if (isHidden() && !m_showTimer.isActive())
        m_showTimer.start();
}

QString RunProgressPanel::text() const
{
    return m_label->text();
}

void RunProgressPanel::refresh()
{
    if (!m_run)
        return;
    QString text =
        QStringLiteral("%1 running, %2").arg(m_run->displayName(), elapsedText(m_run->elapsedMilliseconds()));
    if (m_run->stopRequested())
        text += QStringLiteral(", stopping");
    m_label->setText(text);
}

void RunProgressPanel::setShown(bool shown)
{
    // Nothing happens when the panel is already in the asked state, so shownChanged is emitted
    // only on a real change and the tick is never started twice.
    if (shown == !isHidden())
        return;
    if (shown) {
        refresh();
        m_tick.start();
    } else {
        m_tick.stop();
    }
    setVisible(shown);
    Q_EMIT shownChanged(shown);
}

} // namespace kelvane
