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

int findFirstEntry(TextEditor& help, const QString& key)
{
    return findText(help, key, 0, help.length(), entryOptions);
}

int findNextEntry(TextEditor& help, const QString& key)
{
    const int end = help.length();
    const int start = help.selectionEnd();
    const int found = findText(help, key, start, end, entryOptions);
    return found >= 0 ? found : findText(help, key, 0, end, entryOptions);
}

} // namespace kelvane
