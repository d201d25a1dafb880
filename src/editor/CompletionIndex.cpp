/*
 * Keeps completion words sorted case-blind, with no two that differ only in case, so a prefix
 * lookup is a binary search. Every way in keeps that order and drops words that are empty or hold
 * a line feed.
 */
#include "editor/CompletionIndex.h"

#include <algorithm>

namespace kelvane {

namespace {

bool blindLess(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

bool blindSame(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Completion lists separate their entries by line feeds: a word holding one cannot be offered.
bool offerable(const QString& word)
{
    return !word.isEmpty() && !word.contains(QLatin1Char('\n'));
}

} // namespace

CompletionIndex::CompletionIndex(const QList<const QStringList*>& sources)
{
    for (const QStringList* source : sources)
        std::copy_if(source->cbegin(), source->cend(), std::back_inserter(m_words), offerable);
    // The stable sort keeps the sources' order among words equal but for case, and unique keeps
    // the first. Lists {"Print"} and {"print", "PRINTER"} give Print, PRINTER.
    std::stable_sort(m_words.begin(), m_words.end(), blindLess);
    m_words.erase(std::unique(m_words.begin(), m_words.end(), blindSame), m_words.end());
}

void CompletionIndex::add(const QString& word)
{
    if (!offerable(word))
        return;
    const auto at = std::lower_bound(m_words.begin(), m_words.end(), word, blindLess);
    if (at == m_words.end() || !blindSame(*at, word))
        m_words.insert(at, word);
}

void CompletionIndex::addAll(QStringList words)
{
    words.removeIf([](const QString& word) { return !offerable(word); });
    std::stable_sort(words.begin(), words.end(), blindLess);
    const qsizetype old = m_words.size();
    m_words.append(words);
    // inplace_merge puts the index's own words before new words equal to them but for case, so
    // unique keeps the spelling already there.
    std::inplace_merge(m_words.begin(), m_words.begin() + old, m_words.end(), blindLess);
    m_words.erase(std::unique(m_words.begin(), m_words.end(), blindSame), m_words.end());
}

void CompletionIndex::remove(const QString& word)
{
    const auto at = std::lower_bound(m_words.begin(), m_words.end(), word, blindLess);
    if (at != m_words.end() && blindSame(*at, word))
        m_words.erase(at);
}

QStringList CompletionIndex::completing(const QString& prefix) const
{
    // A prefix sorts no later than any word it starts, and those words stand together. For "pr"
    // among Print, PRINTER, Return, the loop takes two words and stops at Return.
    auto word = std::lower_bound(m_words.cbegin(), m_words.cend(), prefix, blindLess);
    QStringList words;
    for (; word != m_words.cend() && word->startsWith(prefix, Qt::CaseInsensitive); ++word)
        words.append(*word);
    return words;
}

QStringList completionsFor(const QString& prefix, const QList<const QStringList*>& sources)
{
    // The index is built and sorted afresh at each call.
    return CompletionIndex(sources).completing(prefix);
}

} // namespace kelvane
