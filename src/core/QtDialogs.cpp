#include "core/QtDialogs.h"

#include "core/FileFilter.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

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

} // namespace

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

QtDialogs::~QtDialogs() = default;

Button QtDialogs::message(const MessageSpec& spec)
{
    QMessageBox box(toIcon(spec.icon), spec.title, spec.text, QMessageBox::NoButton, m_parent);
    for (Button b : spec.buttons)
        box.addButton(toStandard(b));
    box.setDefaultButton(toStandard(spec.defaultButton));
    if (spec.buttons.contains(Button::Cancel))
        box.setEscapeButton(toStandard(Button::Cancel));
    const int answer = box.exec();
    for (Button b : spec.buttons) {
        if (answer == toStandard(b))
            return b;
    }
    return spec.buttons.contains(Button::Cancel) ? Button::Cancel : spec.defaultButton;
}

std::optional<QString> QtDialogs::fileDialog(FileMode mode, const FileDialogSpec& spec,
                                             const QString& presetName)
{
    QFileDialog dialog(m_parent, spec.title);
    dialog.setAcceptMode(mode == FileMode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The open dialogs do not require the file to exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = nameFilters(spec.filter);
    dialog.setNameFilters(filters);
    if (spec.filterIndex >= 1 && spec.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(spec.filterIndex - 1));
    if (!spec.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!presetName.isEmpty())
        dialog.selectFile(presetName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::inputText(const QString& title, const QString& prompt,
                                            const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

bool QtDialogs::printSetup()
{
    QPageSetupDialog dialog(&printer(), m_parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<PrintChoice> QtDialogs::print(bool selectionAvailable)
{
    QPrintDialog dialog(&printer(), m_parent);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options &= ~QAbstractPrintDialog::PrintPageRange;
    options.setFlag(QAbstractPrintDialog::PrintSelection, selectionAvailable);
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PrintChoice{printer().printRange() == QPrinter::Selection};
}

std::optional<QFont> QtDialogs::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFont(), m_parent, QString(), QFontDialog::MonospacedFonts);
    if (!ok)
        return std::nullopt;
    return font;
}

QPrinter& QtDialogs::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

} // namespace kelvane
