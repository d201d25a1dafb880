/*
 * Implements the Dialogs back end with Qt's message box and its file, folder, input, print and
 * font dialogs. Each runs modally, parented through parentFor to the nearest visible window. Two
 * switch helpers map the interface's buttons and icons to Qt's, and answers come back as the
 * interface's types. A cancel comes back as std::nullopt, an empty list or false. One QPrinter is
 * made on first use and shared by Print Setup and Print, so settings chosen in one carry over to
 * the other.
 */
#include "core/QtDialogs.h"

#include "core/FileFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

namespace kelvane {

namespace {

QMessageBox::StandardButton toStandard(Button b)
{
    switch (b) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Cancel:
        return QMessageBox::Cancel;
    }
    // Reached only for a value outside the enumerators, and then OK is used.
    return QMessageBox::Ok;
}

QMessageBox::Icon toIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The print dialog without a page-range choice. Qt's own dialog keeps offering "Pages from ... to" and
// "Pages" after the page-range option is removed, and shows them again each time it is shown: hide them
// then. A platform's dialog that shows a range anyway is honoured by the printing code. In setup form
// the whole range group goes: the dialog only chooses the printer and its settings.
class RangelessPrintDialog final : public QPrintDialog
{
public:
    RangelessPrintDialog(QPrinter* printer, QWidget* parent, bool setupForm)
        : QPrintDialog(printer, parent), m_setupForm(setupForm)
    {
    }

    // Hiding runs after the base shows the dialog, because Qt shows the range widgets again at
    // each showing.
    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (visible)
            hideRangeChoice();
    }

private:
    void hideRangeChoice()
    {
        // The "to" label between the page fields has no object name, so it is found by its text
        // beside the field named "to".
        const QWidget* to = findChild<QWidget*>(QStringLiteral("to"));
        for (QLabel* label : findChildren<QLabel*>()) {
            if (to && label->parentWidget() == to->parentWidget() && label->text() == QLatin1String("to"))
                label->hide();
        }
        // These names belong to Qt's own dialog; where a dialog lacks them the search finds
        // nothing and nothing is hidden.
        for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit"}) {
            for (QWidget* w : findChildren<QWidget*>(QLatin1String(name)))
                w->hide();
        }
        if (m_setupForm) {
            for (QWidget* w : findChildren<QWidget*>(QStringLiteral("gbPrintRange")))
                w->hide();
        }
    }

    bool m_setupForm;
};

} // namespace

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

QWidget* QtDialogs::parentFor(QWidget* owner) const
{
    // A hidden window (Find Next from the menu with the Find dialog hidden) cannot take the focus back.
    for (QWidget* w = owner ? owner->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w->isVisible())
            return w;
    }
    return m_parent;
}

QtDialogs::~QtDialogs() = default;

Button QtDialogs::showMessage(QWidget* owner, const MessageSpec& spec)
{
    // The box starts with no buttons; they are added one by one in the spec's order.
    QMessageBox box(toIcon(spec.icon), spec.title, spec.text, QMessageBox::NoButton, parentFor(owner));
    for (Button b : spec.buttons)
        box.addButton(toStandard(b));
    box.setDefaultButton(toStandard(spec.defaultButton));
    // Escape and the close button answer Cancel only when Cancel is offered.
    if (spec.buttons.contains(Button::Cancel))
        box.setEscapeButton(toStandard(Button::Cancel));
#ifndef Q_OS_WIN
    // Ctrl+C copies the box's title and text, as Windows's message boxes do by themselves.
    new QShortcut(QKeySequence::Copy, &box, [&box] {
        QGuiApplication::clipboard()->setText(box.windowTitle() + QLatin1Char('\n') + box.text() +
                                              QLatin1Char('\n'));
    });
#endif
    const int answer = box.exec();
    // exec returns the standard button pressed, mapped back through the same table.
    for (Button b : spec.buttons) {
        if (answer == toStandard(b))
            return b;
    }
    // A result matching no offered button gives Cancel when it is offered, else the default
    // button.
    return spec.buttons.contains(Button::Cancel) ? Button::Cancel : spec.defaultButton;
}

std::optional<ChosenFile> QtDialogs::fileDialog(QWidget* owner, FileMode mode, const FileDialogSpec& spec,
                                                const QString& presetName)
{
    QFileDialog dialog(parentFor(owner), spec.title);
    dialog.setAcceptMode(mode == FileMode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The open dialogs do not require the file to exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(spec.filter);
    dialog.setNameFilters(filters);
    // filterIndex is 1-based; 0 or a value past the list keeps the dialog's first filter.
    if (spec.filterIndex >= 1 && spec.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(spec.filterIndex - 1));
    // Overwrite confirmation is off unless it is asked for, and it is also off whenever
    // addFilterSuffix is set.
    if (!spec.overwritePrompt || spec.addFilterSuffix)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialogFolder().isEmpty())
        dialog.setDirectory(dialogFolder());
    if (!presetName.isEmpty())
        dialog.selectFile(presetName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype filter = filters.indexOf(dialog.selectedNameFilter());
    // The chosen filter comes back 1-based: the second of three filters gives 2, and an unmatched
    // filter name gives back the spec's index.
    return ChosenFile{dialog.selectedFiles().constFirst(), filter >= 0 ? int(filter) + 1 : spec.filterIndex};
}

QStringList QtDialogs::showOpenFiles(QWidget* owner, const FileDialogSpec& spec)
{
    QFileDialog dialog(parentFor(owner), spec.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList filters = nameFilters(spec.filter);
    dialog.setNameFilters(filters);
    if (spec.filterIndex >= 1 && spec.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(spec.filterIndex - 1));
    // A cancel gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> QtDialogs::showFolderDialog(QWidget* owner, const QString& title, const QString& start)
{
    QFileDialog dialog(parentFor(owner), title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    // An accepted but empty selection is treated as a cancel.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> QtDialogs::showInput(QWidget* owner, const QString& title, const QString& prompt,
                                            const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentFor(owner), title, prompt, QLineEdit::Normal, initial, &ok);
    // A cancel gives nullopt, while an accepted empty text gives an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

bool QtDialogs::showPrintSetup(QWidget* owner)
{
    // The print dialog in setup form: the printer and its properties, kept for later prints.
    RangelessPrintDialog dialog(&printer(), parentFor(owner), true);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // The setup form offers no page range, selection or current-page choice.
    dialog.setOptions(dialog.options() &
                      ~(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                        QAbstractPrintDialog::PrintCurrentPage));
    // The accept button reads OK, because this form only chooses the printer and its settings for
    // later prints.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setText(QStringLiteral("OK"));
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

std::optional<PrintChoice> QtDialogs::showPrint(QWidget* owner, bool selectionAvailable)
{
    // Each print starts at all pages, so a selection chosen last time does not carry over into a
    // print that offers none.
    printer().setPrintRange(QPrinter::AllPages);
    RangelessPrintDialog dialog(&printer(), parentFor(owner), false);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options &= ~QAbstractPrintDialog::PrintPageRange;
    // Selection is offered only when the caller says there is one.
    options.setFlag(QAbstractPrintDialog::PrintSelection, selectionAvailable);
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // With the page range removed, the answer reduces to whether the selection was chosen.
    return PrintChoice{printer().printRange() == QPrinter::Selection};
}

std::optional<QFont> QtDialogs::showFontDialog(QWidget* owner)
{
    bool ok = false;
    // Only fixed-pitch fonts are listed, starting from a default QFont.
    const QFont font =
        QFontDialog::getFont(&ok, QFont(), parentFor(owner), QString(), QFontDialog::MonospacedFonts);
    if (!ok)
        return std::nullopt;
    return font;
}

QPrinter& QtDialogs::printer()
{
    // The printer is made on first use and kept for the life of this object.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

} // namespace kelvane
