#include "search/EditorSearch.h"

#include "core/Messages.h"
#include "core/TextEditor.h"

namespace kelvane {

bool findNext(TextEditor& editor, Dialogs& dialogs, const QString& what, FindOptions options)
{
    if (what.isEmpty())
        return false;
    const int end = editor.length();
    int start = editor.selectedText() == what ? editor.selectionEnd() : editor.selectionStart();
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

void replaceSelectionOrNext(TextEditor& editor, Dialogs& dialogs, const QString& what,
                            const QString& replacement, FindOptions options)
{
    if (!editor.hasSelection())
        findNext(editor, dialogs, what, options);
    if (replacement.isEmpty())
        return;
    editor.replaceSelection(replacement);
}

int replaceAll(TextEditor& editor, Dialogs& dialogs, const QString& what, const QString& replacement,
               FindOptions options)
{
    if (what.isEmpty())
        return 0;
    // A pass over the editor's own bytes where it finds what a search of the text finds: a large text is
    // never copied into a QString.
    if (const auto result = replaceAllInBytes(editor.textBytes(), what, replacement, options)) {
        if (result->count == 0) {
            showInformation(dialogs, QStringLiteral("text not found"));
            return 0;
        }
        editor.replaceBytes(result->firstMatch, result->originalEnd, result->replaced);
        showInformation(dialogs, QStringLiteral("found %1 matches").arg(result->count));
        return result->count;
    }
    // Every character as the editor holds it: the text between the matches is written back as it is.
    const QString text = editor.text();
    const ReplaceAllResult result =
        replaceAllInText(text, what, replacement, static_cast<int>(text.size()), options);
    if (result.count == 0) {
        showInformation(dialogs, QStringLiteral("text not found"));
        return 0;
    }
    // One edit of the changed span: one undo step and one re-layout, however many matches there are.
    editor.replaceRange(result.firstMatch, result.originalEnd - result.firstMatch, result.replaced);
    showInformation(dialogs, QStringLiteral("found %1 matches").arg(result.count));
    return result.count;
}

} // namespace kelvane
