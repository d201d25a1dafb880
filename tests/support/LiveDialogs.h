#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kelvane::test {

// Acts on the real modal dialogs as they open: a poll of QApplication::activeModalWidget finds each new
// one and hands it to the next scripted action, after the poll has returned (an action may open a
// nested dialog, which the poll must see). A dialog nobody scripted is recorded and rejected, so a test
// never hangs on it.
class LiveDialogs : public QObject
{
public:
    using Action = std::function<void(QWidget&)>;

    LiveDialogs();

    LiveDialogs& then(Action action);

    // Dialogs that opened with no action left for them, by class and title.
    QStringList unexpected() const { return m_unexpected; }
    // Actions no dialog came for.
    qsizetype unused() const { return m_actions.size(); }

    // Presses a key on the dialog's focus widget (or the dialog), as a user would.
    static void key(QWidget& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

private:
    void poll();

    QList<Action> m_actions;
    QList<QPointer<QWidget>> m_seen;
    QStringList m_unexpected;
    QTimer m_timer;
};

} // namespace kelvane::test
