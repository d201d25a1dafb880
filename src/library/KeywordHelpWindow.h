#pragma once

#include "core/TextEditor.h"
#include "core/WindowDialogs.h"

#include <QWidget>

namespace kelvane {

class Dialogs;

// frmHelp: the keyword help file with the current entry selected. Dismiss hides it with its text and
// selection kept; the close box discards it.
class KeywordHelpWindow : public QWidget
{
    Q_OBJECT

public:
    // editor: where Next takes the keyword from at the moment of the click.
    KeywordHelpWindow(TextEditor& editor, Dialogs& dialogs, const TextEditorFactory& makeEditor,
                      QWidget* parent = nullptr);

    TextEditor& helpText() const { return *m_help; }

    void next(); // cmdNext
    void copy(); // cmdCopy

Q_SIGNALS:
    // The close box closed the window; it deletes itself.
    void discarded();

private:
    TextEditor& m_editor;
    WindowDialogs m_dialogs;
    TextEditor* m_help = nullptr;
};

} // namespace kelvane
