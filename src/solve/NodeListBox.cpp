/*
 * Builds one input widget: an edit field stacked over a list that takes the rest of the height,
 * with no margins or spacing between them. entries reads the list's item texts back, top first.
 */
#include "solve/NodeListBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kelvane {

NodeListBox::NodeListBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lstNodes"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("lstNodesEdit"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstNodesList"));
    m_list->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_field);
    layout->addWidget(m_list, 1);
    // Focus given to the box, by Tab or by a label's buddy, lands in the field; the list is
    // reached only by clicking it.
    setFocusProxy(m_field);
    setFocusPolicy(Qt::StrongFocus);
}

QStringList NodeListBox::entries() const
{
    QStringList result;
    for (int i = 0; i < m_list->count(); ++i)
        result << m_list->item(i)->text();
    return result;
}

} // namespace kelvane
