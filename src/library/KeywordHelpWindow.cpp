/*
 * Builds the help window: a factory-made editor holding the help text above Dismiss, Next and Copy
 * buttons. KeywordHelp fills the text and selects the first entry; Next searches on from that
 * selection for the keyword now selected in the main editor, and Copy puts the help selection on
 * the clipboard. The close box emits discarded, which the owner uses to drop its pointer before
 * the window's deletion runs.
 */
#include "library/KeywordHelpWindow.h"

#include "core/CloseBox.h"
#include "core/Messages.h"
#include "library/KeywordSearch.h"
#include "library/ScrollSelectionToTop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane {

KeywordHelpWindow::KeywordHelpWindow(TextEditor& editor, Dialogs& dialogs,
                                     const TextEditorFactory& makeEditor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_editor(editor), m_dialogs(dialogs, this)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Keyword Help"));
    discardOnClose(*this, [this] { Q_EMIT discarded(); });

    m_help = makeEditor(this);
    m_help->widget().setObjectName(QStringLiteral("txtHelp"));

    auto* dismiss = new QPushButton(QStringLiteral("&Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("cmdDismiss"));
    auto* nextButton = new QPushButton(QStringLiteral("&Next"), this);
    nextButton->setObjectName(QStringLiteral("cmdNext"));
    auto* copyButton = new QPushButton(QStringLiteral("&Copy"), this);
    copyButton->setObjectName(QStringLiteral("cmdCopy"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dismiss);
    buttons->addWidget(nextButton);
    buttons->addWidget(copyButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_help->widget(), 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // Hide only, so text and selection survive for a later Next or a reopening.
    connect(dismiss, &QPushButton::clicked, this, &QWidget::hide);
    connect(nextButton, &QPushButton::clicked, this, &KeywordHelpWindow::next);
    connect(copyButton, &QPushButton::clicked, this, &KeywordHelpWindow::copy);
}

void KeywordHelpWindow::next()
{
    // A click into the text has removed the entry's selection: there is nothing to go on from.
    if (stripBlanks(m_help->selectedText()).isEmpty())
        return;
    // Read anew from the main editor at each click; WhenMissing keeps a selection such as
    // ":material" from becoming "::material".
    const QString key = keywordSearchKey(m_editor.selectedText(), KeyColon::WhenMissing);
    // findNextEntry wraps to the top, so "text not found" only means the key occurs nowhere as an
    // entry marker.
    if (findNextEntry(*m_help, key) < 0) {
        showInformation(m_dialogs, QStringLiteral("text not found"));
        return;
    }
    scrollSelectionToTop(*m_help);
}

void KeywordHelpWindow::copy()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // An empty help selection puts an empty string on the cleared clipboard.
    clipboard->setText(m_help->selectedText());
}

} // namespace kelvane
