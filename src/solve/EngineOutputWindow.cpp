#include "solve/EngineOutputWindow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kelvane {

namespace {
constexpr int flushMilliseconds = 250;
// Text waiting for the next batch is cut to this much; the view keeps fewer lines anyway.
constexpr qsizetype pendingLimit = 4 * 1024 * 1024;

// The index just after the line end that starts the last `lines` lines of text, or -1 when it has fewer.
qsizetype startOfLastLines(const QString& text, int lines)
{
    qsizetype from = text.size() - 1;
    for (int seen = 0; seen < lines; ++seen) {
        if (from <= 0) // a negative start would search from the end again
            return -1;
        from = text.lastIndexOf(QLatin1Char('\n'), from - 1);
        if (from < 0)
            return -1;
    }
    return from + 1;
}
} // namespace

EngineOutputWindow::EngineOutputWindow(EngineRunner& runner, QWidget* parent)
    : QWidget(parent, Qt::Window), m_runner(runner)
{
    setObjectName(QStringLiteral("frmEngineOutput"));
    setWindowTitle(QStringLiteral("Cable Engine"));

    m_command = new QLabel(this);
    m_command->setObjectName(QStringLiteral("lblCommand"));
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_command->setWordWrap(true);
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("lblElapsed"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("txtOutput"));
    m_output->setReadOnly(true);
    m_output->setUndoRedoEnabled(false);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->setMaximumBlockCount(maximumLines);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_stop = new QPushButton(QStringLiteral("S&top"), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_stop->setEnabled(false);

    auto* status = new QHBoxLayout;
    status->addWidget(m_status, 1);
    status->addWidget(m_elapsed);
    status->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_command);
    layout->addWidget(m_output, 1);
    layout->addLayout(status);
    resize(720, 420);

    m_flushTimer.setInterval(flushMilliseconds);
    connect(&m_flushTimer, &QTimer::timeout, this, &EngineOutputWindow::flush);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &EngineOutputWindow::tick);

    connect(m_stop, &QPushButton::clicked, &m_runner, &EngineRunner::stop);
    connect(&m_runner, &EngineRunner::started, this, &EngineOutputWindow::runStarted);
    connect(&m_runner, &EngineRunner::output, this, &EngineOutputWindow::append);
    connect(&m_runner, &EngineRunner::processEnded, this, [this] {
        flush();
        m_flushTimer.stop();
        m_clock.stop();
        tick();
        m_stop->setEnabled(false);
    });
    connect(&m_runner, &EngineRunner::outcome, this, &EngineOutputWindow::runEnded);
    connect(&m_runner, &EngineRunner::failedToStart, this, [this](const QString& reason) {
        m_status->setText(QStringLiteral("Failed to start: ") + reason);
    });
}

QString EngineOutputWindow::outputText() const
{
    return m_output->toPlainText();
}

QString EngineOutputWindow::commandText() const
{
    return m_command->text();
}

QString EngineOutputWindow::statusText() const
{
    return m_status->text();
}

void EngineOutputWindow::runStarted(const QString& commandText)
{
    m_pending.clear();
    m_output->clear();
    m_command->setText(commandText);
    m_status->setText(QStringLiteral("Running"));
    m_stop->setEnabled(true);
    m_runTime.start();
    tick();
    m_clock.start();
    m_flushTimer.start();
    show();
    raise();
    activateWindow();
}

void EngineOutputWindow::append(const QString& text)
{
    m_pending += text;
    if (m_pending.size() > pendingLimit) {
        const qsizetype cut = m_pending.indexOf(QLatin1Char('\n'), m_pending.size() - pendingLimit);
        m_pending.remove(0, cut < 0 ? m_pending.size() - pendingLimit : cut + 1);
    }
}

void EngineOutputWindow::flush()
{
    if (m_pending.isEmpty())
        return;
    QScrollBar* bar = m_output->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    // A batch longer than the view keeps replaces the text outright: lines that would be trimmed at once
    // never reach the document.
    const qsizetype tail = startOfLastLines(m_pending, maximumLines);
    if (tail >= 0) {
        m_output->setPlainText(m_pending.mid(tail));
    } else {
        QTextCursor cursor(m_output->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(m_pending);
    }
    m_pending.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void EngineOutputWindow::tick()
{
    if (m_runTime.isValid())
        m_elapsed->setText(QStringLiteral("Elapsed: %1 s").arg(m_runTime.elapsed() / 1000));
}

void EngineOutputWindow::runEnded(EngineOutcome outcome)
{
    flush();
    switch (outcome) {
    case EngineOutcome::ResultWritten:
        m_status->setText(QStringLiteral("Finished: result written"));
        break;
    case EngineOutcome::NoResult:
        m_status->setText(QStringLiteral("Finished: no result"));
        break;
    case EngineOutcome::Stopped:
        m_status->setText(QStringLiteral("Stopped"));
        break;
    }
}

} // namespace kelvane
