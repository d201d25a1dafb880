#pragma once

#include "editor/ProblemLanguage.h"

#include <QList>
#include <QObject>
#include <memory>

class QAction;
class QFont;
class QMenu;
class QsciScintilla;

namespace kelvane {

class BlockMatch;
class KeywordTips;
class ProblemCompletion;
class ProblemLexer;
class Settings;
class TextEditor;

// What makes an editor know the problem language: highlighting, line numbers, block matching, completion,
// keyword tips and folding. Each is on unless the user switched it off in the editor's context menu; the
// choice is kept in the settings store's "Editor" section.
class LanguageFeatures : public QObject
{
    Q_OBJECT

public:
    enum Feature { Highlighting, LineNumbers, BlockMatching, Completion, KeywordTips, Folding };
    static constexpr int featureCount = Folding + 1;

    // Lives no longer than editor: parent is best the editor widget itself.
    LanguageFeatures(QsciScintilla& editor, Settings& settings, QObject* parent = nullptr);
    ~LanguageFeatures() override;

    void setLanguage(const ProblemLanguage& language);
    const ProblemLanguage& language() const { return m_language; }

    bool isEnabled(Feature feature) const;
    // Switches a feature and remembers the choice.
    void setEnabled(Feature feature, bool on);

    // The checkable switches, one per feature, in Feature order, for the editor's context menu.
    const QList<QAction*>& switches() const { return m_switches; }
    void addSwitchesTo(QMenu& menu) const;
    // The editor's context menu: its edit commands, then the switches. The caller owns it.
    QMenu* createContextMenu() const;

    // The font of every style and of the line numbers.
    void setFont(const QFont& font);
    // After the whole text was replaced (seen by itself as an insertion into an empty text): learns the
    // names it defines, for highlighting and completion, reading it a slice at a time between events.
    void textReplaced();
    // Learns the names the text defines now, reading it whole, and shows them where they are used.
    void refreshNames();
    // Ctrl+Space: the words that complete the one before the caret, of the names known so far.
    bool complete();

    ProblemLexer& lexer() { return *m_lexer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(Feature feature, bool on);
    void updateNumberWidth();
    // Shows the hidden lines that follow a line that no longer opens a block.
    void showLinesUnder(long line);

    QsciScintilla& m_editor;
    Settings& m_settings;
    ProblemLanguage m_language;
    ProblemLexer* m_lexer; // owned by the editor widget, which keeps using it
    std::unique_ptr<BlockMatch> m_blockMatch;
    std::unique_ptr<ProblemCompletion> m_completion;
    std::unique_ptr<kelvane::KeywordTips> m_tips;
    QList<QAction*> m_switches;
    int m_numberDigits = 0;
};

// Makes a text editor know the problem language, owned by the editor's widget; null for an editor that
// cannot.
LanguageFeatures* addLanguageFeatures(TextEditor& editor, Settings& settings);

} // namespace kelvane
