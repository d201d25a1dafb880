#include "library/KeywordHelp.h"

#include "core/BringToFront.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "library/KeywordEntries.h"
#include "library/KeywordHelpWindow.h"
#include "library/KeywordSearch.h"
#include "library/ScrollSelectionToTop.h"

namespace kelvane {

namespace {
// The selection as the "no help" message quotes it. A message box of a selection megabytes long takes
// many seconds to lay out and does not fit on the screen, so a long one is shortened.
QString quotedSelection(const QString& selection)
{
    constexpr qsizetype longest = 100;
    if (selection.size() <= longest)
        return selection;
    return selection.left(longest) + QStringLiteral("...");
}
} // namespace

KeywordHelp::KeywordHelp(Settings& settings, Dialogs& dialogs, TextEditor& editor, QWidget& windowParent,
                         TextEditorFactory makeEditor)
    : m_settings(settings), m_dialogs(dialogs), m_editor(editor), m_windowParent(windowParent),
      m_makeEditor(std::move(makeEditor))
{
}

QString KeywordHelp::helpFilePath() const
{
    return keywordHelpFile(m_settings);
}

KeywordHelpWindow& KeywordHelp::ensureWindow()
{
    if (!m_window) {
        m_window = new KeywordHelpWindow(m_editor, m_dialogs, m_makeEditor, &m_windowParent);
        // Its deletion runs later; the next command must already create a new one.
        QObject::connect(m_window, &KeywordHelpWindow::discarded, m_window, [this] { m_window = nullptr; });
    }
    return *m_window;
}

void KeywordHelp::showHelpForSelection()
{
    const QString selection = m_editor.selectedText();
    if (stripBlanks(selection).isEmpty()) {
        showInformation(m_dialogs, QStringLiteral("no keyword highlighted for help search"));
        return;
    }

    const QString path = helpFilePath();
    QString text;
    try {
        text = toEditorText(readTextFile(path, readLimits::keywordHelp).text);
    } catch (const FileTooLargeError& error) {
        showError(m_dialogs, QStringLiteral("could not find keyword help file ") + path + QLatin1Char('\n') +
                                 error.failure().description);
        return;
    } catch (const FailureError&) {
        showError(m_dialogs, QStringLiteral("could not find keyword help file ") + path);
        return;
    }
    KeywordHelpWindow& window = ensureWindow();
    window.helpText().setText(text);

    if (findFirstEntry(window.helpText(), keywordSearchKey(selection, KeyColon::Always)) < 0) {
        showError(m_dialogs, QStringLiteral("could not find help for keyword ") + quotedSelection(selection));
        return;
    }
    bringToFront(window);
    scrollSelectionToTop(window.helpText());
}

} // namespace kelvane
