#include "editor/ProblemLanguage.h"

namespace kelvane {

ProblemLanguage::ProblemLanguage(const QList<Keyword>& keywords, const QStringList& objectNames)
    : m_objectNames(objectNames)
{
    for (const Keyword& keyword : keywords) {
        const QString lower = keyword.name.toLower();
        const QByteArray bytes = lower.toUtf8();
        if (bytes.isEmpty())
            continue;
        if (!m_keywords.contains(bytes))
            m_keywordNames.append(keyword.name);
        m_keywords.insert(bytes);
        if (keyword.opensBlock)
            m_blockKeywords.insert(bytes);
        // A keyword with several entries shows them one after the other.
        if (!keyword.tip.isEmpty()) {
            QString& tip = m_tips[lower];
            tip += tip.isEmpty() ? keyword.tip : QStringLiteral("\n\n") + keyword.tip;
        }
    }
    m_objectNames.removeDuplicates();
}

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80);
}

QByteArrayView lowerWord(QByteArrayView word, char (&buffer)[longestKeyword])
{
    if (word.size() > longestKeyword)
        return {};
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char c = word[i];
        buffer[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return QByteArrayView(buffer, word.size());
}

LineStart lineStart(const ProblemLanguage& language, QByteArrayView line)
{
    LineStart result;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    const qsizetype word = i;
    while (i < line.size() && isWordByte(line[i]))
        ++i;
    char buffer[longestKeyword];
    const QByteArrayView lower = lowerWord(line.sliced(word, i - word), buffer);
    if (lower.isEmpty())
        return result;
    result.wordAt = word;
    result.wordLength = i - word;
    if (ProblemLanguage::isBlockEnd(lower)) {
        result.kind = LineStart::End;
    } else if (language.opensBlock(lower)) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size() || line[i] != '=')
            result.kind = LineStart::Opener;
    }
    return result;
}

} // namespace kelvane
