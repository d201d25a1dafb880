/*
 * Connects the problem editor to the Edit, print and font actions held in the shared context, and
 * keeps the line indicator label up to date. The constructor makes all the connections. Each slot
 * then acts on m_context.editor and reports failures through m_context.dialogs. Cut, Copy and
 * Paste are enabled afresh each time the Edit menu opens, while Undo also follows every change to
 * the contents.
 */
#include "app/EditorServices.h"

#include "app/MainActions.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/TextEditor.h"
#include "core/TextPrinter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>

namespace kelvane {

namespace {

// This heading starts the error reports from Print Setup and Print.
const QString menuProcedures = QStringLiteral("error occurred in main menu procedures");

} // namespace

QString lineIndicatorText(const TextEditor& editor)
{
    // The +1 turns lineOf's result into a 1-based line number. A selection starting on the third
    // of 40 lines gives "3 of 40".
    const int line = editor.lineOf(editor.selectionStart()) + 1;
    return QStringLiteral("%1 of %2").arg(line).arg(editor.lineCount());
}

EditorServices::EditorServices(AppContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    TextEditor& editor = m_context.editor;
    // Three signals keep the indicator current after typing, clicks, edits and moves of the
    // selection.
    connect(&editor, &TextEditor::userInteracted, this, &EditorServices::updateLineIndicator);
    connect(&editor, &TextEditor::contentsChanged, this, &EditorServices::updateLineIndicator);
    connect(&editor, &TextEditor::selectionChanged, this, &EditorServices::updateLineIndicator);

    const MainActions& a = m_context.actions;
    connect(a.editMenu, &QMenu::aboutToShow, this, &EditorServices::enableEditItems);
    // Ctrl+U works as soon as there is something to undo, whether or not the menu has been opened.
    connect(&editor, &TextEditor::contentsChanged, this,
            [this] { m_context.actions.editUndo->setEnabled(m_context.editor.canUndo()); });
    // No contentsChanged signal has come yet, so Undo's starting state is set here.
    a.editUndo->setEnabled(editor.canUndo());
    connect(a.editUndo, &QAction::triggered, this, &EditorServices::undo);
    connect(a.editCut, &QAction::triggered, this, &EditorServices::cut);
    connect(a.editCopy, &QAction::triggered, this, &EditorServices::copy);
    connect(a.editPaste, &QAction::triggered, this, &EditorServices::paste);
    connect(a.filePrintSetup, &QAction::triggered, this, &EditorServices::printSetup);
    connect(a.filePrint, &QAction::triggered, this, &EditorServices::print);
    connect(a.setupFonts, &QAction::triggered, this, &EditorServices::chooseFont);
}

void EditorServices::updateLineIndicator()
{
    m_context.lineIndicator.setText(lineIndicatorText(m_context.editor));
}

void EditorServices::enableEditItems()
{
    const TextEditor& editor = m_context.editor;
    const bool selection = editor.hasSelection();
    const MainActions& a = m_context.actions;
    a.editUndo->setEnabled(editor.canUndo());
    a.editCut->setEnabled(selection);
    a.editCopy->setEnabled(selection);
    // Paste is enabled only when the clipboard holds text, so other clipboard data leaves it
    // disabled.
    a.editPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
}

void EditorServices::undo()
{
    TextEditor& editor = m_context.editor;
    // When nothing can be undone, the user gets an error message instead of a silent no-op.
    if (!editor.canUndo()) {
        showError(m_context.dialogs, QStringLiteral("could not perform undo"));
        return;
    }
    editor.undo();
}

void EditorServices::cut()
{
    m_context.editor.cut();
}

void EditorServices::copy()
{
    m_context.editor.copy();
}

void EditorServices::paste()
{
    m_context.editor.paste();
}

void EditorServices::printSetup()
{
    try {
        m_context.dialogs.printSetup();
    } catch (const FailureError& error) {
        showError(m_context.dialogs, report::dialogForm(menuProcedures, error.failure()));
    }
}

void EditorServices::print()
{
    try {
        const TextEditor& editor = m_context.editor;
        const bool selection = editor.hasSelection();
        // The dialog is told whether there is a selection so it can offer to print just that part;
        // nullopt means the user cancelled.
        const std::optional<PrintChoice> choice = m_context.dialogs.print(selection);
        if (!choice)
            return;
        // The selection is printed only if one exists and the user asked for it; otherwise the
        // whole text is printed.
        const QString text = selection && choice->selectionOnly ? editor.selectedText() : editor.text();
        printPlainText(m_context.dialogs.printer(), text);
    } catch (const FailureError& error) {
        showError(m_context.dialogs, report::dialogForm(menuProcedures, error.failure()));
    }
}

void EditorServices::chooseFont()
{
    const std::optional<QFont> chosen = m_context.dialogs.chooseFont();
    if (!chosen)
        return;
    // Only the family, size, weight and italic are carried over. Any weight other than bold
    // becomes normal.
    QFont font(chosen->family(), chosen->pointSize(), chosen->bold() ? QFont::Bold : QFont::Normal,
               chosen->italic());
    // A font set in pixels has no point size, so its pixel size is kept instead.
    if (chosen->pointSize() <= 0)
        font.setPixelSize(chosen->pixelSize());
    m_context.editor.setFont(font);
    // The signal goes out after the editor already has the font, so the other text windows match
    // it.
    Q_EMIT fontChanged(font);
}

} // namespace kelvane
