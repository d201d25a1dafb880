/*
 * Test helpers that build ScintillaEditor instances through one factory, so makeEditor and window
 * code create the same editor type, and that find editors and their click targets among a widget's
 * descendants.
 */
#include "support/TestEditor.h"

#include "editor/ScintillaEditor.h"

#include <QWidget>

namespace kelvane::test {

TextEditorFactory editorFactory()
{
    return [](QWidget* parent) -> TextEditor* { return new ScintillaEditor(parent); };
}

std::unique_ptr<TextEditor> makeEditor()
{
    return std::unique_ptr<TextEditor>(editorFactory()(nullptr));
}

QWidget& viewportOf(const TextEditor& editor)
{
    auto* viewport = editor.widget().findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    // Falls back to the editor's own widget when no child has the scroll-area viewport name.
    return viewport ? *viewport : editor.widget();
}

TextEditor* findEditor(const QObject& parent, const QString& widgetName)
{
    // The first match in Qt's child order wins when several widgets share the name.
    for (TextEditor* editor : parent.findChildren<TextEditor*>()) {
        if (editor->widget().objectName() == widgetName)
            return editor;
    }
    return nullptr;
}

} // namespace kelvane::test
