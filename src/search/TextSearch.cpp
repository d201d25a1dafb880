#include "search/TextSearch.h"

#include "core/TextEditor.h"

#include <algorithm>
#include <array>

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

namespace {

bool isAsciiWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

unsigned char lowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The UTF-16 unit next to a character boundary in UTF-8, as a word character or not: a character beyond
// the first plane is a surrogate there, no letter; bytes that are no UTF-8 decode to a replacement
// character, no letter either.
bool isWordAt(const unsigned char* lead, const unsigned char* end)
{
    if (*lead < 0x80)
        return isAsciiWordByte(*lead);
    int length = 0;
    char32_t code = 0;
    if ((*lead & 0xe0) == 0xc0) {
        length = 2;
        code = *lead & 0x1f;
    } else if ((*lead & 0xf0) == 0xe0) {
        length = 3;
        code = *lead & 0x0f;
    } else {
        return false;
    }
    if (end - lead < length)
        return false;
    for (int i = 1; i < length; ++i) {
        if ((lead[i] & 0xc0) != 0x80)
            return false;
        code = (code << 6) | (lead[i] & 0x3f);
    }
    return isWordCharacter(QChar(code));
}

// The start of the UTF-8 character that ends right before position (at most four bytes back).
const unsigned char* characterBefore(const unsigned char* begin, const unsigned char* position)
{
    const unsigned char* at = position - 1;
    while (at > begin && position - at < 4 && (*at & 0xc0) == 0x80)
        --at;
    return at;
}

bool wordBefore(const unsigned char* begin, const unsigned char* position)
{
    return position > begin && isWordAt(characterBefore(begin, position), position);
}

// Boyer-Moore-Horspool over bytes, ASCII letters folded to lower case when asked.
class ByteFinder
{
public:
    ByteFinder(const QByteArray& needle, bool foldCase)
        : m_needle(reinterpret_cast<const unsigned char*>(needle.constData())), m_length(needle.size()),
          m_fold(foldCase)
    {
        m_skip.fill(m_length);
        for (qsizetype i = 0; i + 1 < m_length; ++i) {
            m_skip[m_needle[i]] = m_length - 1 - i;
            if (m_fold && m_needle[i] >= 'a' && m_needle[i] <= 'z')
                m_skip[m_needle[i] - ('a' - 'A')] = m_length - 1 - i;
        }
    }

    // The first match at or after from, or end.
    const unsigned char* find(const unsigned char* from, const unsigned char* end) const
    {
        const qsizetype lastIndex = m_length - 1;
        const unsigned char lastByte = m_needle[lastIndex];
        while (end - from >= m_length) {
            const unsigned char at = from[lastIndex];
            if (fold(at) == lastByte && matchesBefore(from, lastIndex))
                return from;
            from += m_skip[at];
        }
        return end;
    }

private:
    unsigned char fold(unsigned char c) const { return m_fold ? lowerAscii(c) : c; }
    bool matchesBefore(const unsigned char* at, qsizetype count) const
    {
        for (qsizetype i = 0; i < count; ++i) {
            if (fold(at[i]) != m_needle[i])
                return false;
        }
        return true;
    }

    const unsigned char* m_needle;
    qsizetype m_length;
    bool m_fold;
    std::array<qsizetype, 256> m_skip;
};

bool holds(QByteArrayView bytes, QByteArrayView part)
{
    return bytes.indexOf(part) >= 0;
}

} // namespace

std::optional<ByteMatches> findAllInBytes(QByteArrayView utf8, const QString& what,
                                          const QString& replacement, FindOptions options)
{
    ByteMatches matches;
    if (what.isEmpty())
        return matches;
    // The UTF-8 of a text that matches what letter for letter is what's UTF-8; a lone surrogate has none.
    if (!QStringView(what).isValidUtf16())
        return std::nullopt;
    const bool ascii = std::all_of(what.cbegin(), what.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!options.matchCase) {
        if (!ascii)
            return std::nullopt;
        const bool foldsFromBeyondAscii = std::any_of(what.cbegin(), what.cend(),
                                                      [](QChar c) {
                                                          const char16_t lower = c.toLower().unicode();
                                                          return lower == u'k' || lower == u's';
                                                      }) &&
                                          (holds(utf8, "\xe2\x84\xaa") || holds(utf8, "\xc5\xbf"));
        if (foldsFromBeyondAscii)
            return std::nullopt;
    }
    const QByteArray needle = options.matchCase ? what.toUtf8() : what.toLatin1().toLower();
    matches.length = needle.size();
    matches.with = replacement.toUtf8();
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = begin + utf8.size();
    const auto* const withBegin = reinterpret_cast<const unsigned char*>(matches.with.constData());
    const auto* const withEnd = withBegin + matches.with.size();
    const bool boundedStart = isWordCharacter(what.front());
    const bool boundedEnd = isWordCharacter(what.back());
    // The last character of the new text so far, from the original or a replacement; none at its start.
    const unsigned char* lastBegin = nullptr;
    const unsigned char* lastEnd = nullptr;

    const ByteFinder finder(needle, !options.matchCase);
    const unsigned char* from = begin;
    for (const unsigned char* at = finder.find(from, end); at != end; at = finder.find(at, end)) {
        const unsigned char* const matchEnd = at + needle.size();
        if (options.wholeWord) {
            // Right after a replacement the character before is the last one put in, as a repeated
            // find and replace sees it.
            const bool before = at == from && !matches.starts.empty()
                                    ? lastEnd && isWordAt(lastBegin, lastEnd)
                                    : wordBefore(begin, at);
            const bool after = matchEnd < end && isWordAt(matchEnd, end);
            if ((boundedStart && before) || (boundedEnd && after)) {
                ++at;
                continue;
            }
        }
        if (at > begin && (at != from || matches.starts.empty())) {
            lastBegin = characterBefore(begin, at);
            lastEnd = at;
        }
        if (withEnd > withBegin) {
            lastBegin = characterBefore(withBegin, withEnd);
            lastEnd = withEnd;
        }
        matches.starts.push_back(at - begin);
        from = matchEnd;
        at = matchEnd;
    }
    return matches;
}

void appendReplaced(QByteArrayView bytes, qsizetype offset, const ByteMatches& matches, size_t first,
                    size_t last, QByteArray& out)
{
    for (size_t i = first; i <= last; ++i) {
        if (i > first) {
            const qsizetype after = matches.starts[i - 1] + matches.length;
            out.append(bytes.sliced(after - offset, matches.starts[i] - after));
        }
        out.append(matches.with);
    }
}

std::optional<ReplaceAllBytesResult> replaceAllInBytes(QByteArrayView utf8, const QString& what,
                                                       const QString& replacement, FindOptions options)
{
    const std::optional<ByteMatches> matches = findAllInBytes(utf8, what, replacement, options);
    if (!matches)
        return std::nullopt;
    ReplaceAllBytesResult result;
    if (matches->starts.empty())
        return result;
    result.count = int(matches->starts.size());
    result.firstMatch = matches->starts.front();
    result.originalEnd = matches->starts.back() + matches->length;
    const qsizetype count = result.count;
    result.replaced.reserve(result.originalEnd - result.firstMatch +
                            count * (matches->with.size() - matches->length));
    appendReplaced(utf8, 0, *matches, 0, matches->starts.size() - 1, result.replaced);
    return result;
}

} // namespace kelvane
