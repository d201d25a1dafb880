#pragma once

#include <QString>

class QPrinter;

namespace kelvane {

// Prints plain text as it is: the printer's default font, no wrapping, a new page when a page is full,
// no headers, footers or page numbers; only the printer's page range, where one was chosen. A line end is
// added after the text. Throws FailureError when the
// printer cannot be started.
void printPlainText(QPrinter& printer, const QString& text);

} // namespace kelvane
