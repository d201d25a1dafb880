#include "BenchWidgets.h"

#include "core/TextEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kelvane::bench {

namespace {

// A wait that something never arriving cannot turn into a hang of the whole benchmark.
constexpr qint64 giveUpMilliseconds = 20000;

} // namespace

QWidget& viewportOf(const TextEditor& editor)
{
    auto* viewport = editor.widget().findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    return viewport ? *viewport : editor.widget();
}

void showAndExpose(QWidget& window)
{
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           timer.elapsed() < giveUpMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void waitForPaint(QWidget& widget)
{
    PaintWatch watch;
    widget.installEventFilter(&watch);
    widget.update();
    QElapsedTimer timer;
    timer.start();
    // One pass at a time: other work that keeps posting events (styling in idle time) would otherwise keep
    // the loop going after the paint.
    while (!watch.painted && timer.elapsed() < giveUpMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    widget.removeEventFilter(&watch);
}

bool PaintWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        painted = true;
    return false;
}

void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace kelvane::bench
