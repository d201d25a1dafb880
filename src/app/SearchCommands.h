#pragma once

#include "app/AppContext.h"

#include <QObject>

namespace kelvane {

// Find, Find Next and Replace of the Edit menu.
class SearchCommands : public QObject
{
    Q_OBJECT

public:
    explicit SearchCommands(AppContext& context, QObject* parent = nullptr);

private:
    AppContext& m_context;
};

} // namespace kelvane
