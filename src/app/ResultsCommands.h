#pragma once

#include "app/AppContext.h"
#include "app/SolvingCommands.h"

#include <QFont>
#include <QObject>

namespace kelvane {

class PostProcessors;

// The Results menu: animation, Matlab conversion, tabulation, Results Controls, and the X-server check.
class ResultsCommands : public QObject
{
    Q_OBJECT

public:
    ResultsCommands(AppContext& context, SolvingCommands& solving, QObject* parent = nullptr);
    // Runs once at the end of start-up.
    void checkXServer();
    // The font command reaches the table window too (created hidden when needed).
    void applyTableFont(const QFont& font);

    PostProcessors& postProcessors() const { return *m_post; }

private:
    AppContext& m_context;
    SolvingCommands& m_solving;
    PostProcessors* m_post = nullptr;
};

} // namespace kelvane
