#include "app/KeywordHelpCommands.h"

namespace kelvane {

KeywordHelpCommands::KeywordHelpCommands(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {}

} // namespace kelvane
