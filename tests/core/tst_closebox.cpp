/*
 * Checks the two close behaviours from CloseBox. keepOnClose turns a close into a hide, so the
 * same window can be shown again. discardOnClose lets the close go through, calls its callback
 * once and schedules the window for deferred deletion. Each test closes a shown window, flushes
 * posted DeferredDelete events, then uses a QPointer to see whether the widget still exists.
 */
#include "core/CloseBox.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

using namespace kelvane;

namespace {

// A window whose own close handling refuses to close.
class StubbornWindow : public QWidget
{
protected:
    // Ignoring the event vetoes the close, so close() returns false and the window stays visible.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

class TestCloseBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptWindowHidesAndStays()
    {
        auto window = std::make_unique<QWidget>();
        keepOnClose(*window);
        window->show();
        QPointer<QWidget> watched = window.get();

        QVERIFY(!window->close());
        QVERIFY(window->isHidden());
        // Flushing deferred deletes makes any pending deleteLater take effect before the QPointer
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched);

        window->show(); // shown again, closed again: the same window
        QVERIFY(!window->close());
        QVERIFY(window->isHidden());
    }

    void discardedWindowTellsOnceAndIsDeleted()
    {
        // This is a raw new because the window deletes itself once discarded.
        auto* window = new QWidget;
        int told = 0;
        discardOnClose(*window, [&told] { ++told; });
        window->show();
        QPointer<QWidget> watched = window;

        QVERIFY(window->close());
        QCOMPARE(told, 1);
        QVERIFY(watched); // deleted later, not under the caller's feet
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
        QCOMPARE(told, 1);
    }

    void vetoedCloseDiscardsNothing()
    {
        auto window = std::make_unique<StubbornWindow>();
        int told = 0;
        discardOnClose(*window, [&told] { ++told; });
        window->show();
        QPointer<QWidget> watched = window.get();

        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watched);
        QCOMPARE(told, 0);
    }
};

QTEST_MAIN(TestCloseBox)
#include "tst_closebox.moc"
