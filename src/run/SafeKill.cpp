/*
 * Removes the named file through QFile, and passes over an empty name without a call.
 */
#include "run/SafeKill.h"

#include <QFile>

namespace kelvane {

void safeKill(const QString& name)
{
    if (!name.isEmpty())
        QFile::remove(name);
}

} // namespace kelvane
