/*
 * Builds the Find dialog and binds its line edit to a find text string held by reference. The
 * first constructor points it at the dialog's own m_ownText, the second at a string the caller
 * keeps, so the text outlives the dialog and Find Next can run without it shown.
 */
#include "search/FindDialog.h"

#include "core/CloseBox.h"
#include "search/EditorSearch.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane {

FindDialog::FindDialog(TextEditor& editor, Dialogs& dialogs, QWidget* parent)
    : FindDialog(editor, dialogs, m_ownText, parent)
{
}

FindDialog::FindDialog(TextEditor& editor, Dialogs& dialogs, QString& findText, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_dialogs(dialogs, this), m_findText(findText)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    discardOnClose(*this, [this] { Q_EMIT discarded(); });

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_find->setMinimumWidth(220);
    label->setBuddy(m_find);

    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("cmdFindNext"));
    // As the default button, Find Next is what Enter in the text field presses.
    m_findNext->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_find, 0, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2, 2, 1);
    layout->setRowStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_find, m_findNext);
    setTabOrder(m_findNext, cancel);

    m_find->setText(m_findText);
    // Every keystroke is written through, so a later Find Next sees the text as last typed even
    // while the dialog is hidden.
    connect(m_find, &QLineEdit::textChanged, this, [this](const QString& text) { m_findText = text; });
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &FindDialog::reject);
}

void FindDialog::findNext()
{
    // FindOptions{false, false} turns off both letter case and whole words for this dialog;
    // ReplaceDialog::options shows the field order.
    kelvane::findNext(m_editor, m_dialogs, m_findText, FindOptions{false, false});
}

void FindDialog::reject()
{
    hide(); // Cancel and Escape keep the dialog and its text; only the close box discards it
}

} // namespace kelvane
