#pragma once

#include "search/TextSearch.h"

namespace kelvane {

class Dialogs;
class TextEditor;

// The commands of the Find and Replace dialogs on an editor. Each search starts from the editor's
// selection and leaves what it found selected.

// Find Next: from after the selection when it equals what letter for letter, otherwise from its start; at
// the end of the text asks whether to continue from the beginning. True when a match is selected.
bool findNext(TextEditor& editor, Dialogs& dialogs, const QString& what, FindOptions options);

// Replace: with nothing selected first runs Find Next; then replaces whatever is selected (or inserts at
// the caret) by replacement, unless replacement is empty.
void replaceSelectionOrNext(TextEditor& editor, Dialogs& dialogs, const QString& what,
                            const QString& replacement, FindOptions options);

// Replace All: every match in the text as it is now, in one undo step, then "found N matches" or
// "text not found". Returns the number of replacements.
int replaceAll(TextEditor& editor, Dialogs& dialogs, const QString& what, const QString& replacement,
               FindOptions options);

} // namespace kelvane
