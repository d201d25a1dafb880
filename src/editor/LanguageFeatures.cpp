#include "editor/LanguageFeatures.h"

#include "core/Settings.h"
#include "editor/BlockMatch.h"
#include "editor/EditorContextMenu.h"
#include "editor/KeywordTips.h"
#include "editor/ProblemCompletion.h"
#include "editor/ProblemLexer.h"
#include "editor/ScintillaEditor.h"

#include "editor/Scintilla.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>

namespace kelvane {

namespace {

using Base = QsciScintillaBase;

constexpr int numberMargin = 0;
constexpr int foldMargin = 2;

// Each switch's setting in the section "Editor" (on when absent) and its caption in the context menu.
struct FeatureInfo
{
    FlagSetting setting;
    QString caption;
};

const FeatureInfo& info(LanguageFeatures::Feature feature)
{
    const auto on = [](const char* key) { return FlagSetting{Settings::editor, QLatin1String(key), true}; };
    static const FeatureInfo infos[LanguageFeatures::featureCount] = {
        {on("Highlighting"), QStringLiteral("Highlighting")},
        {on("LineNumbers"), QStringLiteral("Line Numbers")},
        {on("BlockMatching"), QStringLiteral("Block Matching")},
        {on("Completion"), QStringLiteral("Completion")},
        {on("KeywordTips"), QStringLiteral("Keyword Tips")},
        {on("Folding"), QStringLiteral("Folding")},
    };
    return infos[feature];
}

} // namespace

LanguageFeatures::LanguageFeatures(QsciScintilla& editor, Settings& settings, QObject* parent)
    : QObject(parent), m_editor(editor), m_settings(settings), m_lexer(new ProblemLexer(&editor))
{
    m_lexer->setDefaultFont(m_editor.font());
    m_lexer->setFont(m_editor.font(), -1);
    m_lexer->setLanguage(m_language);
    m_editor.setLexer(m_lexer);
    // A jump far into a large text paints at once; the text before it is styled in idle time.
    m_editor.SendScintilla(Base::SCI_SETIDLESTYLING, long(Base::SC_IDLESTYLING_TOVISIBLE));
    m_editor.setAutoCompletionSource(QsciScintilla::AcsNone);

    m_blockMatch = std::make_unique<BlockMatch>(m_editor, m_language);
    m_completion = std::make_unique<ProblemCompletion>(
        m_editor,
        [this] {
            return QList<const QStringList*>{&m_language.keywordNames(), &m_language.objectNames()};
        },
        [this](const QString& prefix) { return m_lexer->namesStartingWith(prefix); },
        [this](long position) {
            const int style = m_lexer->styleBefore(position);
            return style == ProblemLexer::Comment || style == ProblemLexer::String;
        });
    m_tips = std::make_unique<kelvane::KeywordTips>(m_editor, m_language);

    // Ctrl+Space is free: no menu command of the window uses it.
    auto* completeAction = new QAction(this);
    completeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    completeAction->setShortcutContext(Qt::WidgetShortcut);
    connect(completeAction, &QAction::triggered, this, &LanguageFeatures::complete);
    m_editor.addAction(completeAction);

    // A new font (the Font dialog's choice, given to every style and the margins) may need a wider number
    // margin: measured once the editor has its new margin font too.
    connect(
        m_lexer, &QsciLexer::fontChanged, this,
        [this] {
            m_numberDigits = 0;
            updateNumberWidth();
        },
        Qt::QueuedConnection);
    connect(&m_editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & Base::SC_UPDATE_CONTENT)
            updateNumberWidth();
    });

    m_editor.installEventFilter(this);
    m_editor.viewport()->installEventFilter(this);

    // A new text (a file opened, or the text replaced whole) arrives as an insertion into an empty text.
    // Editors may ask Scintilla for no other notice than the one before an insertion.
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int, int, int, int, int, int) {
                if (type & (Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE))
                    m_lexer->textChanging(position);
                if ((type & (Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_INSERTTEXT)) && position == 0 &&
                    m_editor.SendScintilla(Base::SCI_GETLENGTH) == 0)
                    textReplaced();
            });

    // A folded block whose first line stops opening a block (typed before its keyword, or cleared) is
    // shown: no line stays hidden without a marker to open it. Levels change while lines are styled for a
    // paint, so the lines are shown just after.
    connect(&m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int line, int levelNow, int levelPrev, int, int) {
                if ((type & Base::SC_MOD_CHANGEFOLD) && (levelPrev & Base::SC_FOLDLEVELHEADERFLAG) &&
                    !(levelNow & Base::SC_FOLDLEVELHEADERFLAG))
                    QMetaObject::invokeMethod(
                        this, [this, line] { showLinesUnder(line); }, Qt::QueuedConnection);
            });

    for (int i = 0; i < featureCount; ++i) {
        const auto feature = Feature(i);
        auto* action = new QAction(info(feature).caption, this);
        action->setObjectName(QStringLiteral("actEditor") + info(feature).setting.key);
        action->setCheckable(true);
        const bool on = m_settings.flag(info(feature).setting);
        action->setChecked(on);
        connect(action, &QAction::toggled, this,
                [this, feature](bool checked) { setEnabled(feature, checked); });
        m_switches.append(action);
        apply(feature, on);
    }
}

LanguageFeatures::~LanguageFeatures() = default;

void LanguageFeatures::setLanguage(const ProblemLanguage& language)
{
    m_language = language;
    m_lexer->setLanguage(m_language);
    m_lexer->surveyText();
    // Clearing the styles would count the whole text as styled: it is styled again as it is shown.
    m_lexer->restyleAll();
    m_blockMatch->update();
}

bool LanguageFeatures::isEnabled(Feature feature) const
{
    return m_switches[feature]->isChecked();
}

void LanguageFeatures::setEnabled(Feature feature, bool on)
{
    m_settings.setFlag(info(feature).setting, on);
    if (m_switches[feature]->isChecked() != on)
        m_switches[feature]->setChecked(on); // comes back here through toggled
    else
        apply(feature, on);
}

void LanguageFeatures::addSwitchesTo(QMenu& menu) const
{
    menu.addSeparator();
    for (QAction* action : m_switches)
        menu.addAction(action);
}

QMenu* LanguageFeatures::createContextMenu() const
{
    QMenu* menu = createEditorContextMenu(m_editor);
    addSwitchesTo(*menu);
    return menu;
}

bool LanguageFeatures::eventFilter(QObject* watched, QEvent* event)
{
    // The right button reaches the viewport, the Menu key the editor: both show this menu. The type is asked
    // first: the filter also sees the events of an editor being destroyed, no scroll area by then.
    if (event->type() == QEvent::ContextMenu && (watched == &m_editor || watched == m_editor.viewport())) {
        const std::unique_ptr<QMenu> menu(createContextMenu());
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void LanguageFeatures::setFont(const QFont& font)
{
    m_lexer->setDefaultFont(font);
    m_lexer->setFont(font, -1);
    m_editor.setMarginsFont(font);
    m_numberDigits = 0;
    updateNumberWidth();
}

void LanguageFeatures::textReplaced()
{
    m_blockMatch->update();
    updateNumberWidth();
    // The new text is read for its names a slice at a time once it is there, the window answering.
    m_lexer->surveyText();
}

void LanguageFeatures::refreshNames()
{
    if (m_lexer->collectNames())
        m_lexer->restyleAll();
}

bool LanguageFeatures::complete()
{
    // The names known so far: the text is not read again for them.
    if (!isEnabled(Completion))
        return false;
    return m_completion->complete();
}

void LanguageFeatures::apply(Feature feature, bool on)
{
    switch (feature) {
    case Highlighting:
        m_lexer->setHighlighting(on);
        // Styles are taken again as lines come into view.
        m_lexer->restyleAll();
        break;
    case LineNumbers:
        m_editor.setMarginType(numberMargin, QsciScintilla::NumberMargin);
        m_editor.setMarginLineNumbers(numberMargin, on);
        m_numberDigits = 0;
        updateNumberWidth();
        break;
    case BlockMatching:
        m_blockMatch->setEnabled(on);
        break;
    case Completion:
        m_completion->setEnabled(on);
        if (!on)
            m_editor.SendScintilla(Base::SCI_AUTOCCANCEL);
        break;
    case KeywordTips:
        m_tips->setEnabled(on);
        break;
    case Folding:
        if (!on)
            m_editor.SendScintilla(Base::SCI_FOLDALL, long(Base::SC_FOLDACTION_EXPAND));
        m_editor.setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, foldMargin);
        break;
    }
}

void LanguageFeatures::showLinesUnder(long line)
{
    const long lines = m_editor.SendScintilla(Base::SCI_GETLINECOUNT);
    if (line >= lines ||
        (m_editor.SendScintilla(Base::SCI_GETFOLDLEVEL, line) & Base::SC_FOLDLEVELHEADERFLAG))
        return; // a header again, with its marker
    m_editor.SendScintilla(Base::SCI_SETFOLDEXPANDED, line, 1L);
    long last = line;
    while (last + 1 < lines && !m_editor.SendScintilla(Base::SCI_GETLINEVISIBLE, last + 1))
        ++last;
    if (last > line)
        m_editor.SendScintilla(Base::SCI_SHOWLINES, line + 1, last);
}

void LanguageFeatures::updateNumberWidth()
{
    if (!isEnabled(LineNumbers) && m_switches.size() > LineNumbers) {
        m_editor.setMarginWidth(numberMargin, 0);
        return;
    }
    const long lines = m_editor.SendScintilla(Base::SCI_GETLINECOUNT);
    const int digits = qMax(3, int(QString::number(lines).size()));
    if (digits == m_numberDigits)
        return;
    m_numberDigits = digits;
    m_editor.setMarginWidth(numberMargin, QString(digits + 1, QLatin1Char('9')));
}

LanguageFeatures* addLanguageFeatures(TextEditor& editor, Settings& settings)
{
    auto* scintillaEditor = qobject_cast<ScintillaEditor*>(&editor);
    if (!scintillaEditor)
        return nullptr;
    QsciScintilla& widget = scintillaEditor->scintilla();
    return new LanguageFeatures(widget, settings, &widget);
}

} // namespace kelvane
