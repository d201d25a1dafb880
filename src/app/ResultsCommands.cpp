#include "app/ResultsCommands.h"

namespace kelvane {

ResultsCommands::ResultsCommands(AppContext& context, SolvingCommands&, QObject* parent)
    : QObject(parent), m_context(context)
{
}

void ResultsCommands::checkXServer() {}

void ResultsCommands::applyTableFont(const QFont&) {}

} // namespace kelvane
