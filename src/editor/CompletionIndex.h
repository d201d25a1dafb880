#pragma once

#include <QStringList>

namespace kelvane {

// Every word of some lists, each once in any letter case (the first list that has it wins), in case-blind
// order: the words that complete a prefix are then found without reading them all.
class CompletionIndex
{
public:
    CompletionIndex() = default;
    explicit CompletionIndex(const QList<const QStringList*>& sources);

    // One more word, in its place (nothing when the index has it in some letter case).
    void add(const QString& word);
    // Many more words at once, merged in: cheaper than adding them one by one to a large index.
    void addAll(QStringList words);
    void remove(const QString& word);

    // The words that complete prefix (any letter case), in case-blind order.
    QStringList completing(const QString& prefix) const;

private:
    QStringList m_words;
};

QStringList completionsFor(const QString& prefix, const QList<const QStringList*>& sources);

} // namespace kelvane
