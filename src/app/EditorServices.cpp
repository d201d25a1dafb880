#include "app/EditorServices.h"

namespace kelvane {

EditorServices::EditorServices(AppContext& context, ResultsCommands&, QObject* parent)
    : QObject(parent), m_context(context)
{
}

} // namespace kelvane
