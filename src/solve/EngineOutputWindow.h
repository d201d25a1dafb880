#pragma once

#include "solve/EngineRunner.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

// The window in which the cable engine's run is seen: the command line, the time it has run, what it
// writes on its standard output and error, and how it ended. Output is added in batches on a timer and
// the view keeps a bounded number of lines, so a chatty engine cannot slow the interface down. The text
// of the last run stays until the next one starts.
class EngineOutputWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EngineOutputWindow(EngineRunner& runner, QWidget* parent = nullptr);

    static constexpr int maximumLines = 5000;

    QString outputText() const;
    QString commandText() const;
    QString statusText() const;

private:
    void runStarted(const QString& commandText);
    void append(const QString& text);
    void flush();
    void runEnded(EngineOutcome outcome);
    void tick();

    EngineRunner& m_runner;
    QLabel* m_command = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_output = nullptr;
    QPushButton* m_stop = nullptr;
    QString m_pending;
    QTimer m_flushTimer;
    QTimer m_clock;
    QElapsedTimer m_runTime;
};

} // namespace kelvane
