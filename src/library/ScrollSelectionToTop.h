#pragma once

namespace kelvane {

class TextEditor;

// Scrolls the editor so that the line holding its selection start is the first visible line (as far
// as it can scroll), and leaves the input focus where it was.
void scrollSelectionToTop(TextEditor& editor);

} // namespace kelvane
