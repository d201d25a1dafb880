#include "app/EditorServices.h"

namespace kelvane {

EditorServices::EditorServices(AppContext& context, ResultsCommands& results, QObject* parent)
    : QObject(parent), m_context(context), m_results(results)
{
}

} // namespace kelvane
