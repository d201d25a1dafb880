#pragma once

#include <QObject>

class QWidget;

namespace kelvane {
class TextEditor;
}

namespace kelvane::bench {

// Where the editor paints its text.
QWidget& viewportOf(const TextEditor& editor);

// Shows the window and processes events until the platform has exposed it.
void showAndExpose(QWidget& window);

// Asks for a repaint of widget and processes events until it has been painted, so a timing includes what
// the user waits for before the text is on the screen.
void waitForPaint(QWidget& widget);

// Notes that the widget it watches was painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Processes the events that are pending now.
void settle();

} // namespace kelvane::bench
