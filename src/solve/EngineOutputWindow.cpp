/*
 * Shows one cable engine run, driven by the runner's signals. Start clears and shows the window;
 * output only goes into the OutputTail, and a timer moves the tail's changes into the text view in
 * batches. When the process ends, the window flushes and stops its timers. The outcome then sets
 * the final status.
 */
#include "solve/EngineOutputWindow.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kelvane {

namespace {
// Output reaches the view at most four times a second, so a burst of writes costs one document
// edit per interval.
constexpr int flushMilliseconds = 250;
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
    // The last output is flushed before the timers stop, and one final tick leaves the elapsed
    // time as it was when the process ended.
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
    m_tail.clear();
    // Changes pending from the last run are taken and dropped, so the first flush works from the
    // emptied view.
    m_tail.takeChanges();
    m_output->clear();
    m_shownNote.clear();
    m_command->setText(commandText);
    m_status->setText(QStringLiteral("Running"));
    m_stop->setEnabled(true);
    // The clock starts before the first tick so the label shows 0 s at once; before any run, tick
    // leaves the label empty.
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
    // Only the tail changes here; the view follows on the next flush.
    m_tail.append(text);
}

void EngineOutputWindow::flush()
{
    const OutputTail::Changes changes = m_tail.takeChanges();
    QScrollBar* bar = m_output->verticalScrollBar();
    // Whether the view was scrolled to the bottom is read before editing, so new output is
    // followed only then and a reader scrolled up stays put.
    const bool atEnd = bar->value() == bar->maximum();
    if (changes.rebuild) {
        m_output->setPlainText(m_tail.text());
        m_shownNote = m_tail.noteLine();
    } else {
        auto* const document = m_output->document();
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        const QString note = m_tail.noteLine();
        // The note is the first block: an existing one is selected to the end of its block and
        // overwritten, and a first note is inserted with its own line break above the output.
        if (note != m_shownNote) {
            const bool replace = !m_shownNote.isEmpty();
            if (replace)
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(replace ? note : note + QLatin1Char('\n'));
            m_shownNote = note;
        }
        // Dropped lines come off the top, below the note if one is shown: with a note and
        // removedLines 3, the selection runs from the second block to the start of the fifth.
        if (changes.removedLines > 0) {
            cursor.setPosition(document->firstBlock().position());
            if (!m_shownNote.isEmpty())
                cursor.movePosition(QTextCursor::NextBlock);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, int(changes.removedLines));
            cursor.removeSelectedText();
        }
        // The last block is the unfinished line, replaced whole by the tail's newText and left
        // alone when it already matches.
        cursor.setPosition(document->lastBlock().position());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        if (document->lastBlock().text() != changes.newText)
            cursor.insertText(changes.newText);
        cursor.endEditBlock();
    }
    if (atEnd)
        bar->setValue(bar->maximum());
}

void EngineOutputWindow::tick()
{
    if (m_runTime.isValid())
        m_elapsed->setText(QStringLiteral("Elapsed: %1 s").arg(m_runTime.elapsed() / 1000));
}

void EngineOutputWindow::runEnded(EngineOutcome outcome, const EngineExit& exit)
{
    // Flushed first so that the view holds all output when the final status appears.
    flush();
    m_status->setText(engineEndText(outcome, exit));
}

} // namespace kelvane
