#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

namespace kelvane {

// What the editor knows of the problem language, handed in as plain values by whoever reads the keyword
// help file and the object databases: the keywords (entry markers of the help file), those that open a
// block running to its "end", a short tip per keyword and the names of the library's objects.
class ProblemLanguage
{
public:
    struct Keyword
    {
        QString name;
        bool opensBlock = false;
        QString tip; // the first lines of its help entry; empty for none
    };

    ProblemLanguage() = default;
    ProblemLanguage(const QList<Keyword>& keywords, const QStringList& objectNames);

    // Lower-case UTF-8 words: letter case does not matter in keywords.
    bool isKeyword(QByteArrayView lowerWord) const { return m_keywords.contains(raw(lowerWord)); }
    bool opensBlock(QByteArrayView lowerWord) const { return m_blockKeywords.contains(raw(lowerWord)); }
    static bool isBlockEnd(QByteArrayView lowerWord) { return lowerWord == "end"; }

    QString tip(const QString& keyword) const { return m_tips.value(keyword.toLower()); }
    const QStringList& keywordNames() const { return m_keywordNames; }
    const QStringList& objectNames() const { return m_objectNames; }
    // How many bytes of a line tell how it starts: the longest keyword after some indentation.
    qsizetype lineStartBytes() const { return 2 * m_longestKeyword + 16; }

private:
    // Looks a word up without copying it.
    static QByteArray raw(QByteArrayView word) { return QByteArray::fromRawData(word.data(), word.size()); }

    QSet<QByteArray> m_keywords;
    QSet<QByteArray> m_blockKeywords;
    QHash<QString, QString> m_tips;
    QStringList m_keywordNames;
    QStringList m_objectNames;
    qsizetype m_longestKeyword = 64;
};

// How a line of a problem starts: its first word decides whether it opens a block, closes one, or neither.
struct LineStart
{
    enum Kind { Other, Opener, End };
    Kind kind = Other;
    qsizetype wordAt = 0; // the first word's place in the line, in bytes
    qsizetype wordLength = 0;
};

// A line opens a block when its first word opens one and no "=" follows it ("material = steel" names a
// material, "material steel" defines one).
LineStart lineStart(const ProblemLanguage& language, QByteArrayView line);

bool isWordByte(char c);
// Whether line[i] continues a word: a word byte that does not start a no-break space (UTF-8 C2 A0).
bool continuesWord(QByteArrayView line, qsizetype i);
// Where the word that starts at i ends.
qsizetype wordEnd(QByteArrayView line, qsizetype i);

// The word in lower case (every letter, not only ASCII), in buffer.
using WordBuffer = QVarLengthArray<char, 64>;
QByteArrayView lowerWord(QByteArrayView word, WordBuffer& buffer);

} // namespace kelvane
