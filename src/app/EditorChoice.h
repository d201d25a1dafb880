#pragma once

#include "core/TextEditor.h"

namespace kelvane {

// The text editor the program shows: the problem text, the table, the keyword help and object texts.
TextEditor* makeTextEditor(QWidget* parent);

} // namespace kelvane
