/*
 * Serves the Edit menu's Find, Find Next and Replace. Each dialog is made on first use and
 * forgotten when it reports that it was discarded. The search text lives in this object rather
 * than in the Find dialog, so Find Next reads the same string whether the dialog exists or not.
 */
#include "app/SearchCommands.h"

#include "app/MainActions.h"
#include "core/BringToFront.h"
#include "search/EditorSearch.h"
#include "search/FindDialog.h"
#include "search/ReplaceDialog.h"

#include <QAction>
#include <QMainWindow>

namespace kelvane {

SearchCommands::SearchCommands(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    connect(context.actions.searchFind, &QAction::triggered, this, &SearchCommands::showFind);
    connect(context.actions.searchFindNext, &QAction::triggered, this, &SearchCommands::findNext);
    connect(context.actions.searchReplace, &QAction::triggered, this, &SearchCommands::showReplace);
}

FindDialog& SearchCommands::ensureFindDialog()
{
    if (!m_find) {
        // The dialog is given m_findText, which this object owns and which outlives the dialog.
        m_find = new FindDialog(m_context.editor, m_context.dialogs, m_findText, &m_context.window);
        // A dialog discarded by its close box is deleted later; the next command makes a new one, as new.
        connect(m_find, &FindDialog::discarded, this, [this] {
            m_find = nullptr;
            // The text is cleared together with the pointer, so the next dialog starts empty and
            // Find Next has nothing to search for.
            m_findText.clear();
        });
    }
    return *m_find;
}

void SearchCommands::showFind()
{
    bringToFront(ensureFindDialog());
}

void SearchCommands::findNext()
{
    // Find Next always passes both FindOptions flags as false.
    kelvane::findNext(m_context.editor, m_context.dialogs, m_findText, FindOptions{false, false});
}

void SearchCommands::showReplace()
{
    if (!m_replace) {
        m_replace = new ReplaceDialog(m_context.editor, m_context.dialogs, &m_context.window);
        // Only the pointer is reset here. Replace has no shared text in this object to clear.
        connect(m_replace, &ReplaceDialog::discarded, this, [this] { m_replace = nullptr; });
    }
    bringToFront(*m_replace);
}

} // namespace kelvane
