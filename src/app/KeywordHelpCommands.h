#pragma once

#include "app/AppContext.h"

#include <QObject>

namespace kelvane {

// Help > Keyword: the help entry for the selected keyword.
class KeywordHelpCommands : public QObject
{
    Q_OBJECT

public:
    explicit KeywordHelpCommands(AppContext& context, QObject* parent = nullptr);

private:
    AppContext& m_context;
};

} // namespace kelvane
