/*
 * Turns the keyword entries into lookup sets keyed by lower-case UTF-8 and reads how a line
 * starts. isWordByte, continuesWord and wordEnd find the first word, and lowerWord lowers it the
 * same way the keywords were lowered. lineStart then asks the language whether that word is "end"
 * or opens a block.
 */
#include "editor/ProblemLanguage.h"

#include <algorithm>

namespace kelvane {

ProblemLanguage::ProblemLanguage(const QList<Keyword>& keywords, const QStringList& objectNames)
    : m_objectNames(objectNames)
{
    for (const Keyword& keyword : keywords) {
        // Keys are lower-cased as text, so "Material" and "MATERIAL" share one entry; keywordNames
        // keeps the first spelling met.
        const QString lower = keyword.name.toLower();
        const QByteArray bytes = lower.toUtf8();
        if (bytes.isEmpty())
            continue;
        // m_longestKeyword starts at 64, so lineStartBytes is never below 144.
        m_longestKeyword = qMax(m_longestKeyword, bytes.size());
        if (!m_keywords.contains(bytes))
            m_keywordNames.append(keyword.name);
        m_keywords.insert(bytes);
        if (keyword.opensBlock)
            m_blockKeywords.insert(bytes);
        // A keyword with several entries shows them one after the other.
        if (!keyword.tip.isEmpty()) {
            QString& tip = m_tips[lower];
            // Tips of a repeated keyword are joined with a blank line between them.
            tip += tip.isEmpty() ? keyword.tip : QStringLiteral("\n\n") + keyword.tip;
        }
    }
    m_objectNames.removeDuplicates();
}

bool isWordByte(char c)
{
    // Every byte with the high bit set counts, so the multi-byte letters of UTF-8 join words.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80);
}

bool continuesWord(QByteArrayView line, qsizetype i)
{
    return isWordByte(line[i]) && !(line[i] == '\xc2' && i + 1 < line.size() && line[i + 1] == '\xa0');
}

qsizetype wordEnd(QByteArrayView line, qsizetype i)
{
    while (i < line.size() && continuesWord(line, i))
        ++i;
    return i;
}

QByteArrayView lowerWord(QByteArrayView word, WordBuffer& buffer)
{
    buffer.resize(word.size());
    bool ascii = true;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char c = word[i];
        ascii = ascii && !(static_cast<unsigned char>(c) & 0x80);
        buffer[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    // Lowering a non-ASCII word can change its byte count, so the buffer is resized to the result.
    if (!ascii) {
        // Keywords were lowered as text: "ÉTAT" is "état".
        const QByteArray lower = QString::fromUtf8(word).toLower().toUtf8();
        buffer.resize(lower.size());
        std::copy(lower.cbegin(), lower.cend(), buffer.begin());
    }
    return QByteArrayView(buffer.constData(), buffer.size());
}

LineStart lineStart(const ProblemLanguage& language, QByteArrayView line)
{
    LineStart result;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const qsizetype word = i;
    i = wordEnd(line, i);
    WordBuffer buffer;
    const QByteArrayView lower = lowerWord(line.sliced(word, i - word), buffer);
    // A line with no word after its indentation keeps kind Other and wordLength 0.
    if (lower.isEmpty())
        return result;
    result.wordAt = word;
    result.wordLength = i - word;
    if (ProblemLanguage::isBlockEnd(lower)) {
        result.kind = LineStart::End;
    } else if (language.opensBlock(lower)) {
        // Example: "  material = steel" gives wordAt 2, wordLength 8 and kind Other, because the
        // next non-blank byte is "=".
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size() || line[i] != '=')
            result.kind = LineStart::Opener;
    }
    return result;
}

} // namespace kelvane
