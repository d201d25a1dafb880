#pragma once

#include "editor/ProblemLanguage.h"

#include <QObject>

class QsciScintilla;

namespace kelvane {

// The line of the "end" that closes the block opened on line, or of the keyword that opens the block
// that line's "end" closes, however far; -1 when the line does neither or has no partner.
int matchingBlockLine(QsciScintilla& editor, const ProblemLanguage& language, int line);

// With the caret on a block's keyword line or on its "end" line, marks both words; a keyword or "end"
// without a partner is marked as unmatched.
class BlockMatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int matchedIndicator = 18;
    static constexpr int unmatchedIndicator = 19;

    BlockMatch(QsciScintilla& editor, const ProblemLanguage& language, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Marks the block around the caret now.
    void update();

private:
    void clear();
    void mark(int indicator, int line);

    QsciScintilla& m_editor;
    const ProblemLanguage& m_language;
    bool m_enabled = true;
    bool m_marked = false;
};

} // namespace kelvane
