#include "search/TextSearch.h"

#include "core/TextEditor.h"

#include <algorithm>

namespace kelvane {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

int findInText(const QString& text, const QString& what, int start, int end, FindOptions options,
               std::optional<QChar> charBeforeStart)
{
    if (what.isEmpty())
        return -1;
    start = std::max(start, 0);
    end = std::min(end, static_cast<int>(text.size()));
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = static_cast<int>(what.size());
    const bool boundedStart = isWordCharacter(what.front());
    const bool boundedEnd = isWordCharacter(what.back());
    // Searching only the bounded part keeps a search near the top of a long text short.
    const QStringView bounded = QStringView(text).left(end);
    for (int at = start; at <= end - length;) {
        const auto found = bounded.indexOf(what, at, cs);
        if (found < 0)
            return -1;
        const int position = static_cast<int>(found);
        if (!options.wholeWord)
            return position;
        QChar before;
        if (position == start && charBeforeStart)
            before = *charBeforeStart;
        else if (position > 0)
            before = text.at(position - 1);
        const QChar after = position + length < text.size() ? text.at(position + length) : QChar();
        // A whole word is no part of a longer word: only an end that is itself a word character needs a
        // boundary beside it, so ";" is found in "x; y" while ":buoy" stays out of ":buoys".
        const bool startsWord = !boundedStart || before.isNull() || !isWordCharacter(before);
        const bool endsWord = !boundedEnd || after.isNull() || !isWordCharacter(after);
        if (startsWord && endsWord)
            return position;
        at = position + 1;
    }
    return -1;
}

int findText(TextEditor& editor, const QString& what, int start, int end, FindOptions options)
{
    const int position = findInText(editor.text(), what, start, end, options);
    if (position >= 0)
        editor.select(position, static_cast<int>(what.size()));
    return position;
}

ReplaceAllResult replaceAllInText(const QString& text, const QString& what, const QString& replacement,
                                  int end, FindOptions options)
{
    ReplaceAllResult result;
    int from = 0;
    for (;;) {
        // After a replacement the character before the search start is the last one of the changed
        // text, not of the original.
        std::optional<QChar> before;
        if (result.count > 0) {
            if (!result.replaced.isEmpty())
                before = result.replaced.back();
            else
                before = result.firstMatch > 0 ? text.at(result.firstMatch - 1) : QChar();
        }
        const int position = findInText(text, what, from, end, options, before);
        if (position < 0)
            break;
        if (result.count == 0)
            result.firstMatch = position;
        else
            result.replaced += QStringView(text).mid(from, position - from);
        result.replaced += replacement;
        from = position + static_cast<int>(what.size());
        ++result.count;
    }
    result.originalEnd = result.count > 0 ? from : 0;
    return result;
}

} // namespace kelvane
