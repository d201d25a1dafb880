#pragma once

#include "editor/CompletionIndex.h"
#include "editor/ProblemLanguage.h"

#include "editor/Scintilla.h"

#include <QByteArray>
#include <QSet>

namespace kelvane {

// Colours a problem as Scintilla asks for it, a range of whole lines at a time, and sets the fold level
// of every line it styles (a block's keyword line heads the lines down to its "end"). A line's styles
// depend on that line alone, and its fold level on the level of the line before, so typing anywhere in a
// large file restyles only the lines on the screen.
class ProblemLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    enum Style { Default, Comment, Keyword, BlockEnd, Number, String, Name, StyleCount };

    explicit ProblemLexer(QObject* parent = nullptr);

    void setLanguage(const ProblemLanguage& language);

    // Off: every character in the default style; fold levels are still kept.
    void setHighlighting(bool on);
    bool highlighting() const { return m_highlighting; }

    // Names that blocks in the text define ("material chain_76" defines chain_76): the ones met while
    // styling, or all of them after collectNames().
    const QStringList& definedNames() const;
    // Those that start with prefix in any letter case (each once), from an index kept as names are met.
    QStringList namesStartingWith(const QString& prefix) const;
    // Returns whether they differ from the names known before; the lines styled so far may then show
    // names wrongly, and restyleAll() makes Scintilla ask for them again.
    bool collectNames();
    void restyleAll();

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    void styleText(int start, int end) override;

    // The style the character before position has in its line, styled afresh (Scintilla's styles may not
    // have caught up with the typing yet); Default at a line's start.
    int styleBefore(long position);

    // Styles the bytes of one line (without its line end) into styles; the opener's defined name, if any,
    // goes into names. Returns how the line starts.
    LineStart styleLine(QByteArrayView line, char* styles, QSet<QByteArray>* names) const;

private:
    ProblemLanguage m_language;
    void learnNames(const QSet<QByteArray>& names);

    QSet<QByteArray> m_names;
    CompletionIndex m_nameIndex;
    mutable QStringList m_nameList; // m_names as text, made when asked for after a change
    mutable qsizetype m_listedNames = -1;
    bool m_highlighting = true;
};

} // namespace kelvane
