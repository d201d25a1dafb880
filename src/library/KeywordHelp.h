#pragma once

#include "library/KeywordHelpWindow.h"

#include "core/TextEditor.h"

#include <QPointer>

class QWidget;

namespace kelvane {

class Dialogs;
class Settings;

// Help > Keyword: loads the keyword help file afresh and shows the entry for the keyword selected in the
// editor. Owns the help window, created on first use.
class KeywordHelp
{
public:
    // windowParent owns the help window; it stays a window of its own.
    // makeEditor makes the help window's text.
    KeywordHelp(Settings& settings, Dialogs& dialogs, TextEditor& editor, QWidget& windowParent,
                TextEditorFactory makeEditor);

    void showHelpForSelection();

    // "LibDir" followed directly by the file name.
    QString helpFilePath() const;

    // The help window, or null before first use and after its close box discarded it.
    KeywordHelpWindow* window() const { return m_window; }

private:
    KeywordHelpWindow& ensureWindow();

    Settings& m_settings;
    Dialogs& m_dialogs;
    TextEditor& m_editor;
    QWidget& m_windowParent;
    TextEditorFactory m_makeEditor;
    QPointer<KeywordHelpWindow> m_window;
};

} // namespace kelvane
