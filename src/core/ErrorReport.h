#pragma once

#include "core/Failure.h"

#include <QString>

namespace kelvane::report {

// The four wordings of a reported failure.

// "<sentence>\nreport code <n>: <description>", used by commands that show a dialog.
QString dialogForm(const QString& sentence, const Failure& failure);
// "<sentence>\nreport code: <n>\n<description>", used by commands that run a program.
QString runForm(const QString& sentence, const Failure& failure);
// "error during exit procedure: <description>"
QString exitForm(const Failure& failure);
// "error in X server query and start procedures: <description>"
QString serverForm(const Failure& failure);

} // namespace kelvane::report
