#pragma once

#include <QString>

namespace kelvane {

// Shows a job's log in a read-only window of its own, which goes when it is closed.
void showJobLog(const QString& log, const QString& text);

} // namespace kelvane
