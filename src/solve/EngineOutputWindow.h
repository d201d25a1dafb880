#pragma once

#include "solve/EngineRunner.h"
#include "solve/OutputTail.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

// The window in which the cable engine's run is seen: the command line, the time it has run, what it
// writes on its standard output and error, and how it ended. Output is added in batches on a timer and
// the view keeps the newest of it in bounded lines of bounded length, saying where output was dropped,
// so that a chatty engine, or one that writes without line breaks, cannot slow the interface down or
// fill the memory. The text of the last run stays until the next one starts.
class EngineOutputWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EngineOutputWindow(EngineRunner& runner, QWidget* parent = nullptr);

    // The lines kept, the unfinished last one included; a note line above them tells of earlier ones.
    static constexpr int maximumLines = 5000;
    // The characters kept of one line: its newest, behind a note of how many were dropped.
    static constexpr qsizetype maximumLineLength = 2000;

    QString outputText() const;
    QString commandText() const;
    QString statusText() const;

private:
    void runStarted(const QString& commandText);
    void append(const QString& text);
    void flush();
    void runEnded(EngineOutcome outcome, const EngineExit& exit);
    void tick();

    EngineRunner& m_runner;
    QLabel* m_command = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_output = nullptr;
    QPushButton* m_stop = nullptr;
    OutputTail m_tail{maximumLines, maximumLineLength};
    QString m_shownNote; // the view's first line when it tells of dropped lines
    QTimer m_flushTimer;
    QTimer m_clock;
    QElapsedTimer m_runTime;
};

} // namespace kelvane
