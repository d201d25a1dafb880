#include "app/LibraryCommands.h"

namespace kelvane {

LibraryCommands::LibraryCommands(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {}

void LibraryCommands::readDatabaseFiles() {}

} // namespace kelvane
