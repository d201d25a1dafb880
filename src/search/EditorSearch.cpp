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

namespace {

// How much of the original text each edit of replaceMatches takes at most (unless one match is longer).
constexpr qsizetype replacedPiece = qsizetype(2) << 20;

// The bytes from..to of an editor's text in two parts, copied into scratch only where the parts' seam cuts
// them.
QByteArrayView bytesOf(const std::array<QByteArrayView, 2>& parts, qsizetype from, qsizetype to,
                       QByteArray& scratch)
{
    const qsizetype seam = parts[0].size();
    if (to <= seam)
        return parts[0].sliced(from, to - from);
    if (from >= seam)
        return parts[1].sliced(from - seam, to - from);
    scratch.clear();
    scratch.append(parts[0].sliced(from)).append(parts[1].first(to - seam));
    return scratch;
}

// Every match replaced, a piece of the text at a time from the first match on, in one undo step: the new
// text is never built whole beside the editor's own (which keeps a copy of both for the undo).
void replaceMatches(TextEditor& editor, const ByteMatches& matches)
{
    const TextEditor::UndoGroup group(editor);
    const std::vector<qsizetype>& starts = matches.starts;
    QByteArray piece;
    QByteArray scratch;
    qsizetype shift = 0; // how much longer the text before the next piece has become
    for (size_t first = 0; first < starts.size();) {
        size_t last = first;
        while (last + 1 < starts.size() && starts[last + 1] + matches.length - starts[first] <= replacedPiece)
            ++last;
        const qsizetype from = starts[first];
        const qsizetype to = starts[last] + matches.length;
        // The text before this piece has changed, the text from it on has only moved.
        const QByteArrayView original = bytesOf(editor.textParts(), from + shift, to + shift, scratch);
        piece.clear();
        appendReplaced(original, from, matches, first, last, piece);
        editor.replaceBytes(from + shift, to + shift, piece);
        shift += piece.size() - (to - from);
        first = last + 1;
    }
}

} // namespace

int replaceAll(TextEditor& editor, Dialogs& dialogs, const QString& what, const QString& replacement,
               FindOptions options)
{
    if (what.isEmpty())
        return 0;
    // A pass over the editor's own bytes where it finds what a search of the text finds: a large text is
    // never copied into a QString.
    if (const auto matches = findAllInBytes(editor.textBytes(), what, replacement, options)) {
        const int count = int(matches->starts.size());
        if (count == 0) {
            showInformation(dialogs, QStringLiteral("text not found"));
            return 0;
        }
        replaceMatches(editor, *matches);
        showInformation(dialogs, QStringLiteral("found %1 matches").arg(count));
        return count;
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
