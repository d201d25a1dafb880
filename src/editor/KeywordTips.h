#pragma once

#include "editor/ProblemLanguage.h"

#include <QObject>

class QsciScintilla;

namespace kelvane {

// The keyword (first word of its line) at a document position and its tip; an empty tip for none.
struct KeywordTip
{
    long position = -1; // where the keyword starts
    QString text;
};
KeywordTip keywordTipAt(QsciScintilla& editor, const ProblemLanguage& language, long position);

// Shows the first lines of a keyword's help entry while the mouse rests on the keyword.
class KeywordTips : public QObject
{
    Q_OBJECT

public:
    static constexpr int restMilliseconds = 600;

    KeywordTips(QsciScintilla& editor, const ProblemLanguage& language, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Shows the tip for the keyword at position, if there is one; true when shown.
    bool showAt(long position);

private:
    QsciScintilla& m_editor;
    const ProblemLanguage& m_language;
    bool m_enabled = true;
};

} // namespace kelvane
