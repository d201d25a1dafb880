#include "app/ResultsCommands.h"

namespace kelvane {

ResultsCommands::ResultsCommands(AppContext& context, SolvingCommands& solving, QObject* parent)
    : QObject(parent), m_context(context), m_solving(solving)
{
}

void ResultsCommands::checkXServer() {}

void ResultsCommands::applyTableFont(const QFont&) {}

} // namespace kelvane
