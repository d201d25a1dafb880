/*
 * Editor helpers: a window's action shortcuts, and a fixed-pitch default font.
 */
#include "core/TextEditor.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>

namespace kelvane {

QList<QKeySequence> windowShortcuts(const QWidget& window)
{
    QList<QKeySequence> shortcuts;
    for (const QAction* action : window.findChildren<QAction*>()) {
        for (const QKeySequence& shortcut : action->shortcuts()) {
            // Skips empty sequences and keeps each duplicate once, in the order it is found.
            if (!shortcut.isEmpty() && !shortcuts.contains(shortcut))
                shortcuts << shortcut;
        }
    }
    return shortcuts;
}

QFont defaultEditorFont()
{
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    // QFontInfo describes the font actually matched, so a substitute that is not fixed pitch
    // triggers the fallback.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
    }
    return font;
}

} // namespace kelvane
