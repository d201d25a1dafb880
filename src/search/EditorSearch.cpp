#include "search/EditorSearch.h"

#include "core/Messages.h"
#include "core/ProblemEditor.h"
#include "core/TextFile.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace kelvane {

namespace {
int textLength(const QPlainTextEdit& editor)
{
    return editor.document()->characterCount() - 1; // without the document's closing separator
}
} // namespace

bool findNext(QPlainTextEdit& editor, Dialogs& dialogs, const QString& what, FindOptions options)
{
    if (what.isEmpty())
        return false;
    const int end = textLength(editor);
    const QTextCursor selection = editor.textCursor();
    int start = selectedPlainText(editor) == what ? selection.selectionEnd() : selection.selectionStart();
    for (int pass = 1;; ++pass) {
        if (findText(editor, what, start, end, options) >= 0)
            return true;
        if (pass == 2) {
            showInformation(dialogs, QStringLiteral("text not found"));
            return false;
        }
        if (askYesNo(dialogs, QStringLiteral("reached end of file, continue from beginning?")) != Button::Yes)
            return false;
        start = 0;
    }
}

void replaceSelectionOrNext(ProblemEditor& editor, Dialogs& dialogs, const QString& what,
                            const QString& replacement, FindOptions options)
{
    if (!editor.textCursor().hasSelection())
        findNext(editor, dialogs, what, options);
    if (replacement.isEmpty())
        return;
    editor.replaceSelection(replacement);
}

int replaceAll(QPlainTextEdit& editor, Dialogs& dialogs, const QString& what, const QString& replacement,
               FindOptions options)
{
    if (what.isEmpty())
        return 0;
    // Every character as the editor holds it: the text between the matches is written back as it is.
    const QString text = editorText(*editor.document());
    const ReplaceAllResult result =
        replaceAllInText(text, what, replacement, static_cast<int>(text.size()), options);
    if (result.count == 0) {
        showInformation(dialogs, QStringLiteral("text not found"));
        return 0;
    }
    // One edit of the changed span: one undo step and one re-layout, however many matches there are.
    QTextCursor cursor(editor.document());
    cursor.beginEditBlock();
    cursor.setPosition(result.firstMatch);
    cursor.setPosition(result.originalEnd, QTextCursor::KeepAnchor);
    cursor.insertText(result.replaced);
    cursor.endEditBlock();
    editor.setTextCursor(cursor);
    showInformation(dialogs, QStringLiteral("found %1 matches").arg(result.count));
    return result.count;
}

} // namespace kelvane
