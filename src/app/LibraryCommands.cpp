/*
 * Connects each Insert template action and the object browser action. The browser is created on
 * first need, given the main window as parent, and kept through a QPointer.
 */
#include "app/LibraryCommands.h"

#include "app/MainActions.h"
#include "core/BringToFront.h"
#include "library/ObjectBrowser.h"
#include "library/TemplateInsertion.h"

#include <QAction>
#include <QMainWindow>

namespace kelvane {

LibraryCommands::LibraryCommands(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    for (const TemplateAction& t : m_context.actions.insertTemplates) {
        const QString fileName = t.fileName;
        // The file name is copied into each lambda, so each action inserts its own template.
        connect(t.action, &QAction::triggered, this, [this, fileName] { insertTemplate(fileName); });
    }
    connect(m_context.actions.insertObjectBrowser, &QAction::triggered, this,
            &LibraryCommands::showObjectBrowser);
}

ObjectBrowser& LibraryCommands::objectBrowser()
{
    // If the browser has been destroyed, the QPointer is null; a new browser is then made and the
    // databases are read again.
    if (!m_browser) {
        m_browser = new ObjectBrowser(m_context.settings, m_context.dialogs, m_context.editor,
                                      m_context.makeEditor, &m_context.window);
        // The databases are read as soon as the browser is made, so no caller ever gets a browser
        // without them.
        m_browser->readDatabaseFiles();
    }
    return *m_browser;
}

void LibraryCommands::readDatabaseFiles()
{
    // Called only for its side effect of creating the browser and reading the databases.
    objectBrowser();
}

void LibraryCommands::insertTemplate(const QString& fileName)
{
    kelvane::insertTemplate(fileName, m_context.settings, m_context.dialogs, m_context.editor);
}

void LibraryCommands::showObjectBrowser()
{
    bringToFront(objectBrowser());
}

} // namespace kelvane
