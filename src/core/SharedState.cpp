/*
 * Out-of-line members of the run-wide shared state.
 */
#include "core/SharedState.h"

#include <QFileInfo>

namespace kelvane {

SharedState::SharedState(QObject* parent) : QObject(parent) {}

QString SharedState::currentResultFile() const
{
    const QString name = m_tempResultFile.isEmpty() ? m_resultFileName : m_tempResultFile;
    // A temporary file that is set but missing yields empty; the named file is not tried.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return {};
    return name;
}

void SharedState::setSolveRunning(bool running)
{
    m_solveRunning = running;
}

} // namespace kelvane
