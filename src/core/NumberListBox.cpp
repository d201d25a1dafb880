/*
 * Implements a field-over-list widget whose event filter, installed on both children, allows only
 * digits to be typed in the field. The filter turns Enter in either child into an add and reports
 * focus entering or leaving the pair. Focus given to the widget itself goes to the field.
 */
#include "core/NumberListBox.h"

#include "core/ListEntries.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kelvane {

namespace {

bool isNumber(const QString& text)
{
    // An empty text is not a number, so Enter on an empty field adds nothing.
    if (text.isEmpty())
        return false;
    // Only ASCII digits count, so a sign, a space or a non-ASCII digit rejects the text; leading
    // zeros are kept as typed.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool isEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Keys that move the focus, close the dialog or edit without typing a character.
bool passesUnfiltered(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        // Any other key passes only when it types no text, such as an arrow or Home.
        return key.text().isEmpty();
    }
}

} // namespace

NumberListBox::NumberListBox(QWidget* parent) : QWidget(parent)
{
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("field"));
    // Text can only arrive through the filtered keys.
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    m_field->setAcceptDrops(false);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    setFocusProxy(m_field);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_field);
    layout->addWidget(m_list);

    // Both children send their events through eventFilter below before they handle them.
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);
}

QStringList NumberListBox::entries() const
{
    QStringList result;
    for (int i = 0; i < m_list->count(); ++i)
        result << m_list->item(i)->text();
    return result;
}

void NumberListBox::addFromField()
{
    const QString text = m_field->text();
    if (isNumber(text))
        m_list->addItem(text);
    m_field->clear();
}

void NumberListBox::removeSelected()
{
    removeSelectedEntry(*m_list);
}

void NumberListBox::clear()
{
    m_list->clear();
    m_field->clear();
}

bool NumberListBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        Q_EMIT focusChanged(true);
        break;
    case QEvent::FocusOut:
        // The loss is reported only when neither child holds the focus, so a move between the
        // field and the list gives no false.
        if (!m_field->hasFocus() && !m_list->hasFocus())
            Q_EMIT focusChanged(false);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter adds even when it is pressed in the list.
        if (isEnter(*key)) {
            addFromField();
            return true; // Enter adds; it does not reach the dialog's default button
        }
        // In the list, keys other than Enter keep their default handling.
        if (watched != m_field)
            break;
        if (passesUnfiltered(*key))
            break;
        const QString text = key->text();
        // A single digit is let through; text of more than one character is refused like any
        // other.
        if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
            break;
        // Any other key that would type text is swallowed with a beep.
        QApplication::beep();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvane
