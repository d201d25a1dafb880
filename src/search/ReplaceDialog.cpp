/*
 * Builds the Replace dialog: two text fields, two option checkboxes and four buttons, each given
 * an object name through named. Every command reads the fields and checkboxes afresh when it runs
 * and hands them to the editor search functions, so the dialog keeps no search state of its own.
 * The three search buttons are enabled only while the find text is not empty.
 */
#include "search/ReplaceDialog.h"

#include "core/CloseBox.h"
#include "core/Named.h"
#include "search/EditorSearch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane {

ReplaceDialog::ReplaceDialog(TextEditor& editor, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_editor(editor), m_dialogs(dialogs, this)
{
    setObjectName(QStringLiteral("frmReplace"));
    setWindowTitle(QStringLiteral("Replace"));
    discardOnClose(*this, [this] { Q_EMIT discarded(); });

    auto* findLabel = named(new QLabel(QStringLiteral("Fi&nd what:"), this), QStringLiteral("Label1"));
    m_find = named(new QLineEdit(this), QStringLiteral("txtFind"));
    m_find->setMinimumWidth(220);
    findLabel->setBuddy(m_find);
    auto* replaceLabel = named(new QLabel(QStringLiteral("Re&place with:"), this), QStringLiteral("Label2"));
    m_replace = named(new QLineEdit(this), QStringLiteral("txtReplace"));
    replaceLabel->setBuddy(m_replace);

    m_whole =
        named(new QCheckBox(QStringLiteral("Match &whole word only"), this), QStringLiteral("chkWhole"));
    // Both options start checked, so a new dialog matches whole words only and letter case
    // exactly.
    m_whole->setChecked(true);
    m_case = named(new QCheckBox(QStringLiteral("Match &case"), this), QStringLiteral("chkCase"));
    m_case->setChecked(true);

    m_next = named(new QPushButton(QStringLiteral("&Find Next"), this), QStringLiteral("cmdNext"));
    m_replaceOne = named(new QPushButton(QStringLiteral("&Replace"), this), QStringLiteral("cmdReplace"));
    m_all = named(new QPushButton(QStringLiteral("Replace &All"), this), QStringLiteral("cmdAll"));
    auto* close = named(new QPushButton(QStringLiteral("Cl&ose"), this), QStringLiteral("cmdCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_find, 0, 1);
    layout->addWidget(replaceLabel, 1, 0);
    layout->addWidget(m_replace, 1, 1);
    layout->addWidget(m_whole, 2, 0, 1, 2);
    layout->addWidget(m_case, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_next, m_replaceOne, m_all, close})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2, 5, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* const order[] = {m_find, m_replace, m_whole, m_case, m_next, m_replaceOne, m_all, close};
    // Each widget is chained to the one after it, so Tab follows the order of the array.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_find, &QLineEdit::textChanged, this, &ReplaceDialog::updateButtons);
    connect(m_next, &QPushButton::clicked, this, &ReplaceDialog::findNext);
    connect(m_replaceOne, &QPushButton::clicked, this, &ReplaceDialog::replace);
    connect(m_all, &QPushButton::clicked, this, &ReplaceDialog::replaceAll);
    connect(close, &QPushButton::clicked, this, &ReplaceDialog::reject);
    // Run once here to set the initial state: the find field starts empty, so the three search
    // buttons start disabled.
    updateButtons();
}

FindOptions ReplaceDialog::options() const
{
    // The first field is letter case and the second is whole words. Both are read from the boxes
    // at each call, so a change applies to the next search.
    return FindOptions{m_case->isChecked(), m_whole->isChecked()};
}

void ReplaceDialog::findNext()
{
    kelvane::findNext(m_editor, m_dialogs, m_find->text(), options());
}

void ReplaceDialog::replace()
{
    // An empty replacement field leaves the text unchanged; at most a Find Next runs, when nothing
    // is selected.
    replaceSelectionOrNext(m_editor, m_dialogs, m_find->text(), m_replace->text(), options());
}

void ReplaceDialog::replaceAll()
{
    kelvane::replaceAll(m_editor, m_dialogs, m_find->text(), m_replace->text(), options());
}

void ReplaceDialog::reject()
{
    hide(); // Close and Escape keep the dialog with its texts and options; only the close box discards it
}

void ReplaceDialog::updateButtons()
{
    const bool any = !m_find->text().isEmpty();
    // Close is left out, so it stays usable with an empty find text.
    for (QPushButton* button : {m_next, m_replaceOne, m_all})
        button->setEnabled(any);
}

} // namespace kelvane
