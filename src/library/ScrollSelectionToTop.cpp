/*
 * Moves focus to the editor to scroll its selection's line to the top, then gives focus back.
 */
#include "library/ScrollSelectionToTop.h"

#include "core/TextEditor.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace kelvane {

void scrollSelectionToTop(TextEditor& editor)
{
    const QPointer<QWidget> focused = QApplication::focusWidget();
    editor.widget().setFocus();
    editor.scrollLineToTop(editor.lineOf(editor.selectionStart()));
    // The QPointer is null if the widget was destroyed meanwhile.
    if (focused)
        focused->setFocus();
}

} // namespace kelvane
