/*
 * Every text editor the program makes is a ScintillaEditor under the given parent.
 */
#include "app/EditorChoice.h"

#include "editor/ScintillaEditor.h"

namespace kelvane {

TextEditor* makeTextEditor(QWidget* parent)
{
    return new ScintillaEditor(parent);
}

} // namespace kelvane
