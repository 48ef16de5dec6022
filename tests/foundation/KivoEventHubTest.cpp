/*
 * Checks two process-wide relays that turn a direct call into a Qt signal. The caller passes event
 * or message pointers, the relay emits them unchanged, and receivers run before the call returns,
 * so they can still alter the event or write a result. One test follows a real key press from a
 * child widget through its window to several receivers. Connections are tied to local receiver
 * objects, since the relays outlive each test.
 */
#include "KivoEventHub.h"
#include "KivoNativeEventManager.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(KivoEventHub, RelaysTheSameEventsSynchronously)
{
    KivoEventHub* hub = KivoEventHub::getInstance();
    ASSERT_EQ(hub, KivoEventHub::getInstance());
    ASSERT_EQ(hub->parent(), nullptr);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCloseEvent close;
    QVector<QEvent*> seen;
    // Destroying the receiver ends its connections. It is declared after the list the lambdas
    // write to, so it goes first and no later signal can reach a dead list.
    QObject receiver;
    QObject::connect(hub, &KivoEventHub::keyPressed, &receiver, [&](QKeyEvent* e) { seen.append(e); });
    QObject::connect(hub, &KivoEventHub::closed, &receiver, [&](QCloseEvent* e) {
        seen.append(e);
        e->ignore(); // a receiver may still act on the event before the window returns
    });

    hub->dispatchKeyEvent(&key);
    ASSERT_EQ(seen.size(), 1) << "delivered before dispatch returns";
    EXPECT_EQ(seen.at(0), &key);

    // The event is set to accepted first, so the final check can only pass if the receiver's
    // ignore() acted on this very object.
    close.accept();
    hub->dispatchCloseEvent(&close);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(1), &close);
    EXPECT_FALSE(close.isAccepted());
}

// A top-level window that forwards its key presses, as the main window does.
class ForwardingWindow : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent* event) override { KivoEventHub::getInstance()->dispatchKeyEvent(event); }
};

TEST(KivoEventHub, KeyOnAWidgetWithoutFocusReachesEveryShortcutReceiver)
{
    ForwardingWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("no focus"), &window);
    layout->addWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QObject page, slider; // the work area page and the layer slider
    QVector<int> pageKeys, sliderKeys;
    QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::keyPressed, &page,
                     [&](QKeyEvent* e) { pageKeys.append(e->key()); });
    QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::keyPressed, &slider,
                     [&](QKeyEvent* e) { sliderKeys.append(e->key()); });

    // The label does not handle the key, so Qt passes the event up to its parent window, whose
    // handler dispatches it to the hub. Only presses are forwarded, so the click's release adds no
    // second entry.
    QTest::keyClick(label, Qt::Key_Delete);
    EXPECT_EQ(pageKeys, QVector<int>{Qt::Key_Delete});
    EXPECT_EQ(sliderKeys, QVector<int>{Qt::Key_Delete});
}

TEST(KivoNativeEventManager, RelaysAllThreeArguments)
{
    KivoNativeEventManager* manager = KivoNativeEventManager::getInstance();
    ASSERT_EQ(manager, KivoNativeEventManager::getInstance());

    // The receiver copies this 7 through both pointers into the result, which proves that neither
    // was replaced on the way.
    int message = 7;
    long result = 0;
    int calls = 0;
    QByteArray seenType;
    QObject receiver; // the printer list bar
    QObject::connect(manager, &KivoNativeEventManager::execNativeEvent, &receiver,
                     [&](const QByteArray& type, void* msg, long* res) {
                         ++calls;
                         seenType = type;
                         if (msg && res)
                             *res = *static_cast<int*>(msg);
                     });
    manager->updateNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &message, &result);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenType, QByteArrayLiteral("xcb_generic_event_t"));
    EXPECT_EQ(result, 7) << "the receiver saw the caller's message and result";
}

} // namespace
