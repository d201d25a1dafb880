#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QsciScintilla;

namespace kelvane {

// Every word of some lists, each once in any letter case (the first list that has it wins), in case-blind
// order: the words that complete a prefix are then found without reading them all.
class CompletionIndex
{
public:
    CompletionIndex() = default;
    explicit CompletionIndex(const QList<const QStringList*>& sources);

    // The words that complete prefix (any letter case), in case-blind order.
    QStringList completing(const QString& prefix) const;

private:
    QStringList m_words;
};

QStringList completionsFor(const QString& prefix, const QList<const QStringList*>& sources);

// Offers the keywords, the library's object names and the names the text defines: after a third letter
// typed into a word (not in a comment or quoted text), or at once by complete() (Ctrl+Space).
class ProblemCompletion : public QObject
{
    Q_OBJECT

public:
    static constexpr int typedLetters = 3;

    // words gives the candidates when a list is about to be shown; quiet says whether a position is one
    // where nothing is offered (in a comment or quoted text).
    ProblemCompletion(QsciScintilla& editor, std::function<QList<const QStringList*>()> words,
                      std::function<bool(long position)> quiet, QObject* parent = nullptr);

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

    // Shows the words that complete the word before the caret; true when there are any.
    bool complete();

private:
    void charAdded(int character);
    bool show(int minimumPrefix);

    QsciScintilla& m_editor;
    std::function<QList<const QStringList*>()> m_words;
    std::function<bool(long)> m_quiet;
    CompletionIndex m_index;
    QList<std::pair<const void*, qsizetype>> m_indexed; // which lists, of which sizes, m_index holds
    bool m_enabled = true;
};

} // namespace kelvane
