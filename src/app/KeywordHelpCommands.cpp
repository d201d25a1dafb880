/*
 * Holds a KeywordHelp made from the context's settings, dialogs, editor, window and editor
 * factory, and sends Help > Keyword to it for the current selection.
 */
#include "app/KeywordHelpCommands.h"

#include "app/MainActions.h"

#include <QAction>
#include <QMainWindow>

namespace kelvane {

KeywordHelpCommands::KeywordHelpCommands(AppContext& context, QObject* parent)
    : QObject(parent),
      m_help(context.settings, context.dialogs, context.editor, context.window, context.makeEditor)
{
    connect(context.actions.helpKeyword, &QAction::triggered, this,
            [this] { m_help.showHelpForSelection(); });
}

} // namespace kelvane
