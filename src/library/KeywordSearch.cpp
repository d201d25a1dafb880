/*
 * Turns a selection into an entry marker and finds it in the help text. keywordSearchKey strips
 * spaces, puts a colon in front as KeyColon says and cuts at the first separator; findEntry
 * searches case-insensitively for whole words, skips hits that neither start the text nor follow a
 * blank or line break, and selects the accepted hit. findNextEntry searches on from the
 * selection's end and goes round to the top.
 */
#include "library/KeywordSearch.h"

#include "core/TextEditor.h"
#include "search/TextSearch.h"

namespace kelvane {

namespace {
constexpr FindOptions entryOptions{false, true};
} // namespace

QString stripBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString keywordSearchKey(const QString& selection, KeyColon colon)
{
    const QString stripped = stripBlanks(selection);
    const bool addColon = colon == KeyColon::Always || !stripped.startsWith(QLatin1Char(':'));
    QString key = addColon ? QLatin1Char(':') + stripped : stripped;
    // Starting at 1 keeps the first character, even a tab after "::". Example: " material = steel"
    // with Always gives ":material = steel", cut at index 9 to ":material".
    for (qsizetype i = 1; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('=') || c == QLatin1Char('\t') ||
            c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            key.truncate(i);
            break;
        }
    }
    return key;
}

namespace {

// An entry marker starts a line or follows a blank: "x:material" in prose is no entry for material.
bool startsEntry(const QString& text, int position)
{
    if (position == 0)
        return true;
    const QChar before = text.at(position - 1);
    return before == QLatin1Char(' ') || before == QLatin1Char('\t') || before == QLatin1Char('\n') ||
           before == QLatin1Char('\r');
}

int findEntry(TextEditor& help, const QString& key, int start)
{
    // A colon alone names no keyword (a selection that starts with a tab gives it).
    if (key.size() < 2)
        return -1;
    const QString text = help.text();
    const int end = static_cast<int>(text.size());
    for (int from = start; from < end;) {
        const int found = findInText(text, key, from, end, entryOptions);
        if (found < 0)
            return -1;
        if (startsEntry(text, found)) {
            help.select(found, static_cast<int>(key.size()));
            return found;
        }
        // Moving one past each rejected hit makes the loop always advance and end.
        from = found + 1;
    }
    return -1;
}

} // namespace

int findFirstEntry(TextEditor& help, const QString& key)
{
    return findEntry(help, key, 0);
}

int findNextEntry(TextEditor& help, const QString& key)
{
    const int found = findEntry(help, key, help.selectionEnd());
    // With a single entry the wrap finds and reselects that same entry, so Next never fails while
    // the key exists.
    return found >= 0 ? found : findEntry(help, key, 0);
}

} // namespace kelvane
