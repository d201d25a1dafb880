#include "editor/TextSurvey.h"

#include "editor/BlockDepths.h"
#include "editor/Scintilla.h"

#include <QElapsedTimer>
#include <cstring>
#include <limits>

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

// A slice leaves the window free to answer within a frame; the time is looked at after each block of
// bytes, small enough that a key typed meanwhile is not kept waiting for a whole megabyte.
constexpr qint64 sliceNs = 2'000'000;
constexpr long sliceBytes = 1 << 16;

} // namespace

TextSurvey::TextSurvey(QsciScintilla& editor, LineReader line, std::function<void()> finished,
                       QObject* parent)
    : QObject(parent), m_editor(editor), m_line(std::move(line)), m_finished(std::move(finished))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.setInterval(0);
        readSlice(sliceNs);
    });
}

void TextSurvey::start(int delayMs)
{
    m_position = 0;
    m_lineNumber = 0;
    m_reading = true;
    m_timer.start(delayMs);
}

void TextSurvey::finish()
{
    if (m_reading) {
        m_timer.stop();
        readSlice(std::numeric_limits<qint64>::max());
    }
}

void TextSurvey::readSlice(qint64 budgetNs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const long length = m_editor.SendScintilla(Base::SCI_GETLENGTH);
    while (m_position < length) {
        // Whole lines of about a slice's bytes.
        long to = length;
        if (m_position + sliceBytes < length) {
            const long line = m_editor.SendScintilla(Base::SCI_LINEFROMPOSITION, m_position + sliceBytes);
            const long next = m_editor.SendScintilla(Base::SCI_POSITIONFROMLINE, line + 1);
            if (next > m_position)
                to = next;
        }
        const char* text = rangePointer(m_editor, m_position, to - m_position);
        if (!text)
            break;
        const char* const end = text + (to - m_position);
        for (const char* p = text; p < end;) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* lineEnd = feed ? feed : end;
            QByteArrayView bytes(p, lineEnd - p);
            if (!bytes.isEmpty() && bytes.back() == '\r')
                bytes.chop(1);
            m_line(m_lineNumber++, bytes);
            p = lineEnd + 1;
        }
        m_position = to;
        if (m_position < length && elapsed.nsecsElapsed() > budgetNs) {
            m_timer.start(0);
            return;
        }
    }
    // A text that ends with a line feed has an empty last line.
    if (length == 0 || m_editor.SendScintilla(Base::SCI_GETCHARAT, length - 1) == '\n')
        m_line(m_lineNumber++, {});
    m_reading = false;
    m_finished();
}

} // namespace kelvane
