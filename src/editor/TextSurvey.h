#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QTimer>
#include <functional>

class QsciScintilla;

namespace kelvane {

// Reads the whole text a slice at a time between the events of the interface thread, so that a large
// text is read without the window stopping to answer: each line goes to `line` (its number and bytes,
// without the line end), and `finished` is called once the last line was read. An edit starts it over.
class TextSurvey : public QObject
{
    Q_OBJECT

public:
    using LineReader = std::function<void(long line, QByteArrayView bytes)>;

    TextSurvey(QsciScintilla& editor, LineReader line, std::function<void()> finished,
               QObject* parent = nullptr);

    // Reads the text from its start, beginning after delayMs (edits come in runs).
    void start(int delayMs = 0);
    bool isRunning() const { return m_timer.isActive() || m_reading; }
    // Reads the rest of it now.
    void finish();

private:
    void readSlice(qint64 budgetNs);

    QsciScintilla& m_editor;
    LineReader m_line;
    std::function<void()> m_finished;
    QTimer m_timer;
    long m_position = 0; // where the next line starts
    long m_lineNumber = 0;
    bool m_reading = false;
};

} // namespace kelvane
