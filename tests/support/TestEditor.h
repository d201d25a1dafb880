#pragma once

#include "core/TextEditor.h"

#include <memory>

namespace kelvane::test {

// The program's text editor, for the windows and commands under test.
TextEditorFactory editorFactory();

// An editor of its own, with its widget.
std::unique_ptr<TextEditor> makeEditor();

// Where a mouse click on the editor's text lands.
QWidget& viewportOf(const TextEditor& editor);

// The editor under parent whose widget has the object name, or null.
TextEditor* findEditor(const QObject& parent, const QString& widgetName);

} // namespace kelvane::test
