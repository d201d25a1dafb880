/*
 * Two ways a window can answer its close box, each an event filter owned by the window.
 * keepOnClose turns a close into hiding, so the window and its state survive for the next show.
 * discardOnClose lets the window's own handling decide, sets WA_DeleteOnClose so an accepted close
 * deletes the window, and calls the given function when the close is accepted.
 */
#include "core/CloseBox.h"

#include <QCloseEvent>
#include <QWidget>

namespace kelvane {

namespace {

class KeepOnClose : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // Ignoring the event refuses the close, so the window is hidden instead, not closed.
        event->ignore();
        static_cast<QWidget*>(watched)->hide();
        return true;
    }
};

class DiscardOnClose : public QObject
{
public:
    DiscardOnClose(QWidget& window, std::function<void()> discarded)
        : QObject(&window), m_discarded(std::move(discarded))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // The window's own close handling decides first (a dialog's rejects); a veto keeps it.
        watched->event(event);
        // m_discarded may be empty; then only the deletion happens.
        if (event->isAccepted() && m_discarded)
            m_discarded();
        // Returning true keeps the event from reaching the window a second time, since event() has
        // already handled it above.
        return true;
    }

private:
    std::function<void()> m_discarded;
};

} // namespace

void keepOnClose(QWidget& window)
{
    // Parenting the filter to the window ties its lifetime to the window's.
    window.installEventFilter(new KeepOnClose(&window));
}

void discardOnClose(QWidget& window, std::function<void()> discarded)
{
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.installEventFilter(new DiscardOnClose(window, std::move(discarded)));
}

} // namespace kelvane
