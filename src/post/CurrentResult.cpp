/*
 * Returns the shared state's current result file, and shows an information box first when that
 * name is empty.
 */
#include "post/CurrentResult.h"

#include "core/Messages.h"
#include "core/SharedState.h"

namespace kelvane {

QString currentResultOrTell(const SharedState& state, Dialogs& dialogs)
{
    const QString file = state.currentResultFile();
    if (file.isEmpty())
        showInformation(dialogs, QStringLiteral("no current result"));
    return file;
}

} // namespace kelvane
