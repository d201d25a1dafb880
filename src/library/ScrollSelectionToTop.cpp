#include "library/ScrollSelectionToTop.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>

namespace kelvane {

void scrollSelectionToTop(QPlainTextEdit& control)
{
    const QPointer<QWidget> focused = QApplication::focusWidget();
    control.setFocus();
    // Without wrapping the vertical scroll value counts lines from the top of the text.
    QScrollBar* bar = control.verticalScrollBar();
    bar->setValue(bar->minimum());
    const int line = control.document()->findBlock(control.textCursor().selectionStart()).blockNumber();
    bar->setValue(line);
    if (focused)
        focused->setFocus();
}

} // namespace kelvane
