#pragma once

class QMenu;
class QsciScintilla;

namespace kelvane {

// The editor's context menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All, each doing what its key
// does in the editor. No shortcut is shown: the window gives some of the editor's keys to its own commands
// (Ctrl+A saves as). The caller owns the menu and adds to it.
QMenu* createEditorContextMenu(QsciScintilla& editor);

} // namespace kelvane
