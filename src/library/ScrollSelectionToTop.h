#pragma once

class QPlainTextEdit;

namespace kelvane {

// Scrolls the control so that the line holding its selection start is the first visible line (as far
// as it can scroll), and leaves the input focus where it was.
void scrollSelectionToTop(QPlainTextEdit& control);

} // namespace kelvane
