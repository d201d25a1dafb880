#include "app/SearchCommands.h"

namespace kelvane {

SearchCommands::SearchCommands(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {}

} // namespace kelvane
