#include "app/SolvingCommands.h"

namespace kelvane {

SolvingCommands::SolvingCommands(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {}

void SolvingCommands::fillSetup() {}

bool SolvingCommands::promptSaveResults(CloseKind)
{
    return true;
}

void SolvingCommands::disableRuntimeControlPanel() {}

} // namespace kelvane
