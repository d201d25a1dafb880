/*
 * A 5 ms timer polls for the active modal widget. Each modal not seen before takes the next action
 * from the queue that then() fills. With no action left, the modal is logged as unexpected and, if
 * it is a QDialog, rejected. The action runs from a queued call, so that poll returns first and
 * the event loop can show any nested dialog the action opens.
 */
#include "support/LiveDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace kelvane::test {

LiveDialogs::LiveDialogs()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &LiveDialogs::poll);
    m_timer.start();
}

LiveDialogs& LiveDialogs::then(Action action)
{
    m_actions.append(std::move(action));
    return *this;
}

void LiveDialogs::key(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // A key goes to the widget that has focus, such as a line edit, and falls back to the dialog
    // itself.
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key, modifiers);
}

void LiveDialogs::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // A modal still open on the next tick matches here and gets no second action; a destroyed one
    // turns null in its QPointer and never matches.
    for (const QPointer<QWidget>& seen : std::as_const(m_seen)) {
        if (seen == modal)
            return;
    }
    m_seen.append(modal);
    QPointer<QWidget> dialog(modal);
    if (m_actions.isEmpty()) {
        m_unexpected << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(": ") +
                            modal->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(modal))
            QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    Action action = m_actions.takeFirst();
    QMetaObject::invokeMethod(
        this,
        [dialog, action] {
            // The dialog may be gone before the queued call runs; the action is then skipped but
            // still used up.
            if (dialog)
                action(*dialog);
            // A failed check inside the action must not leave the test waiting on an open dialog.
            if (QTest::currentTestFailed()) {
                // The loop closes nested modals one by one and stops at the first modal that is
                // not a QDialog.
                while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    open->reject();
            }
        },
        Qt::QueuedConnection);
}

} // namespace kelvane::test
