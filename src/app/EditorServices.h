#pragma once

#include "app/AppContext.h"
#include "app/ResultsCommands.h"
#include <QObject>

namespace kelvane {

// Undo, Cut, Copy, Paste, printing, fonts and the line indicator of the problem editor.
class EditorServices : public QObject
{
    Q_OBJECT

public:
    EditorServices(AppContext& context, ResultsCommands& results, QObject* parent = nullptr);

private:
    AppContext& m_context;
    ResultsCommands& m_results;
};

} // namespace kelvane
