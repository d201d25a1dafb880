/*
 * Builds a new menu at each call from the editor's state at that moment. Each action sends one
 * Scintilla message when triggered. Its enabled state comes from read-only state, the selection,
 * and Scintilla's can-undo, can-redo and can-paste answers.
 */
#include "editor/EditorContextMenu.h"

#include "editor/Scintilla.h"

#include <QAction>
#include <QMenu>

namespace kelvane {

QMenu* createEditorContextMenu(QsciScintilla& editor)
{
    using Base = QsciScintillaBase;
    auto* menu = new QMenu;
    const bool writable = !editor.isReadOnly();
    // SCI_GETSELECTIONEMPTY answers nonzero for an empty selection, so zero means some text is
    // selected.
    const bool selection = editor.SendScintilla(Base::SCI_GETSELECTIONEMPTY) == 0;
    const auto add = [&](const QString& caption, unsigned int message, bool enabled) {
        QAction* action = menu->addAction(caption);
        action->setEnabled(enabled);
        // The editor is the connection's context, so a triggered action never reaches a destroyed
        // editor.
        QObject::connect(action, &QAction::triggered, &editor,
                         [editor = &editor, message] { editor->SendScintilla(message); });
    };
    add(QStringLiteral("&Undo"), Base::SCI_UNDO, writable && editor.SendScintilla(Base::SCI_CANUNDO) != 0);
    add(QStringLiteral("&Redo"), Base::SCI_REDO, writable && editor.SendScintilla(Base::SCI_CANREDO) != 0);
    menu->addSeparator();
    add(QStringLiteral("Cu&t"), Base::SCI_CUT, writable && selection);
    add(QStringLiteral("&Copy"), Base::SCI_COPY, selection);
    add(QStringLiteral("&Paste"), Base::SCI_PASTE, writable && editor.SendScintilla(Base::SCI_CANPASTE) != 0);
    add(QStringLiteral("&Delete"), Base::SCI_CLEAR, writable && selection);
    menu->addSeparator();
    // Select All works in a read-only editor too; it is greyed out only for an empty text.
    add(QStringLiteral("Select &All"), Base::SCI_SELECTALL, editor.SendScintilla(Base::SCI_GETLENGTH) > 0);
    return menu;
}

} // namespace kelvane
