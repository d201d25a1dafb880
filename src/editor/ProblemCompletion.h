#pragma once

#include "editor/CompletionIndex.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QsciScintilla;

namespace kelvane {

// Offers the keywords, the library's object names and the names the text defines: after a third letter
// typed into a word (not in a comment or quoted text), or at once by complete() (Ctrl+Space).
class ProblemCompletion : public QObject
{
    Q_OBJECT

public:
    static constexpr int typedLetters = 3;

    // words gives the library's candidates when a list is about to be shown (kept in an index while the
    // lists stay the same), names the text's own names that start with a prefix (they change as the user
    // types, so they are never indexed); quiet says whether a position is one where nothing is offered
    // (in a comment or quoted text).
    ProblemCompletion(QsciScintilla& editor, std::function<QList<const QStringList*>()> words,
                      std::function<QStringList(const QString& prefix)> names,
                      std::function<bool(long position)> quiet, QObject* parent = nullptr);

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

    // Shows the words that complete the word before the caret; true when there are any.
    bool complete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void charAdded(int character);
    // Whether the list's chosen entry is the word before the caret as typed, in any case.
    bool chosenIsTyped() const;
    bool show(int minimumPrefix);

    QsciScintilla& m_editor;
    std::function<QList<const QStringList*>()> m_words;
    std::function<QStringList(const QString&)> m_names;
    std::function<bool(long)> m_quiet;
    CompletionIndex m_index;
    QList<std::pair<const void*, qsizetype>> m_indexed; // which lists, of which sizes, m_index holds
    bool m_enabled = true;
};

} // namespace kelvane
