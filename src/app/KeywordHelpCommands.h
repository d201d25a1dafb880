#pragma once

#include "app/AppContext.h"
#include "library/KeywordHelp.h"

#include <QObject>

namespace kelvane {

// Help > Keyword: the help entry for the selected keyword.
class KeywordHelpCommands : public QObject
{
    Q_OBJECT

public:
    explicit KeywordHelpCommands(AppContext& context, QObject* parent = nullptr);

private:
    KeywordHelp m_help;
};

} // namespace kelvane
