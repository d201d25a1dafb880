#include "app/EditorChoice.h"

#include "core/ProblemEditor.h"

namespace kelvane {

TextEditor* makeTextEditor(QWidget* parent)
{
    return new ProblemEditor(parent);
}

} // namespace kelvane
