#pragma once

#include "editor/BlockDepths.h"
#include "editor/CompletionIndex.h"
#include "editor/ProblemLanguage.h"

#include "editor/Scintilla.h"

#include <QByteArray>
#include <QSet>
#include <memory>

namespace kelvane {

class TextSurvey;

// Colours a problem as Scintilla asks for it, a range of whole lines at a time, and sets the fold level
// of every line it styles (a block's keyword line heads the lines down to its "end"). A line's styles
// depend on that line alone, and its fold level on the block depth, kept in each line's fold level and
// every few hundred lines as the text is read, so typing anywhere in a large file restyles only the lines
// on the screen, and the screen is coloured at once after a jump far ahead of what is styled.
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
    // styling or reading the text so far, and all of them once it was read.
    const QStringList& definedNames() const;
    // Those that start with prefix in any letter case (each once), from an index kept as names are met.
    QStringList namesStartingWith(const QString& prefix) const;
    // Reads the text for its names and block depths, a slice at a time between events, from the start,
    // after delayMs. When the names differ from those known before, the text is styled again.
    void surveyText(int delayMs = 0);
    bool surveying() const;
    // Reads the whole text now; returns whether the names differ from those known before (the text is
    // then styled again).
    bool collectNames();
    void restyleAll();
    // Before the text changes at position: what follows is read again.
    void textChanging(long position);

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

    // What a line's fold level holds besides Scintilla's level: the depth after the line.
    static constexpr int depthShift = 16;
    static constexpr int deepest = 0x7fff;

private:
    void learnNames(const QSet<QByteArray>& names);
    void surveyLine(long line, QByteArrayView bytes);
    void surveyFinished();
    // Styles lines first..last (whole lines from position from) starting at depth; stops after budgetNs.
    // Returns where the styled lines end.
    long styleLines(QsciScintilla& sci, long firstLine, long lastLine, long from, long to, int depth,
                    qint64 budgetNs);
    void styleScreen(QsciScintilla& sci, long styledTo);

    ProblemLanguage m_language;
    std::unique_ptr<BlockLines> m_blockLines;
    BlockDepths m_depths;
    TextSurvey* m_survey = nullptr;
    QSet<QByteArray> m_found;   // names met by the survey so far
    QStringList m_pendingNames; // met, not yet in the index
    int m_surveyDepth = 0;
    bool m_namesChanged = false;      // names came or went since the last full reading
    bool m_lastSurveyChanged = false; // what the last full reading found

    QSet<QByteArray> m_names;
    CompletionIndex m_nameIndex;
    mutable QStringList m_nameList;       // m_names as text, made when asked for after a change
    mutable qsizetype m_listedNames = -1; // names are only added between removals: the count tells
    bool m_highlighting = true;
};

} // namespace kelvane
