#pragma once

#include "app/AppContext.h"

#include <QObject>

namespace kelvane {

// The Insert menu: templates and the object browser.
class LibraryCommands : public QObject
{
    Q_OBJECT

public:
    explicit LibraryCommands(AppContext& context, QObject* parent = nullptr);

    // Reads the object databases once, at start-up; the browser is created hidden.
    void readDatabaseFiles();

private:
    AppContext& m_context;
};

} // namespace kelvane
