#pragma once

#include "app/AppContext.h"

#include <QObject>
#include <QPointer>

namespace kelvane {

class ObjectBrowser;

// The Insert menu: templates and the object browser.
class LibraryCommands : public QObject
{
    Q_OBJECT

public:
    explicit LibraryCommands(AppContext& context, QObject* parent = nullptr);

    // Reads the object databases once, at start-up; the browser is created hidden.
    void readDatabaseFiles();

    // Inserts a template of the library into the editor.
    void insertTemplate(const QString& fileName);
    // Shows the object browser (modeless).
    void showObjectBrowser();

    ObjectBrowser& objectBrowser();

private:
    AppContext& m_context;
    QPointer<ObjectBrowser> m_browser;
};

} // namespace kelvane
