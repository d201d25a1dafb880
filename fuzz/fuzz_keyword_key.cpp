// The keyword search key: a colon and the selection up to its first separator, whatever was selected;
// searching a help text for it stays within the text.
#include "FuzzInput.h"

#include "library/KeywordSearch.h"
#include "search/TextSearch.h"

using namespace kelvane;

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('=') || c == QLatin1Char('\t') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first line is the selection, the rest the help text it is looked up in.
    const QString input = fuzz::textOf(fuzz::bytesOf(data, size));
    const qsizetype split = input.indexOf(QChar(0));
    const QString selection = split < 0 ? input : input.left(split);
    const QString help = split < 0 ? QString() : input.mid(split + 1);

    for (const KeyColon colon : {KeyColon::Always, KeyColon::WhenMissing}) {
        const QString key = keywordSearchKey(selection, colon);
        fuzz::check(key.startsWith(QLatin1Char(':')));
        for (qsizetype i = 1; i < key.size(); ++i)
            fuzz::check(!isSeparator(key.at(i)));
        const QString stripped = stripBlanks(selection);
        fuzz::check((QLatin1Char(':') + stripped).startsWith(key) || stripped.startsWith(key));

        for (const bool wholeWord : {false, true}) {
            const int at = findInText(help, key, 0, int(help.size()), FindOptions{false, wholeWord});
            fuzz::check(at == -1 || (at >= 0 && at + key.size() <= help.size()));
        }
    }
    const QString stripped = stripBlanks(selection);
    fuzz::check(!stripped.startsWith(QLatin1Char(' ')) && !stripped.endsWith(QLatin1Char(' ')));
    return 0;
}
