/*
 * Runs the notifier against a fake notification service on a private D-Bus session and checks what
 * arrives, how often, and what is counted. Calls travel over the bus and are answered by the event
 * loop, so the tests wait for the service's list to grow before reading it. Time for the rate
 * limits comes from a fake clock that is moved by hand, while the attempt counters live in the
 * temporary home's settings. The service has to be registered before the notifier is created,
 * because the notifier looks for it at start.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDBusMessage>
#include <QTest>

#include "Core/World/Services/DesktopNotifier.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"
#include "support/WorldFakes.h"

namespace {

// org.freedesktop.Notifications as a notification daemon offers it, remembering every Notify.
class FakeNotificationService final : public QDBusVirtualObject {
public:
    struct Shown {
        QString app, summary, body;
        uint replaces = 0;
        QVariantMap hints;
    };
    std::vector<Shown> shown;
    // Incremented before use, so the first notification gets id 42, the number the replacement
    // check expects.
    uint nextId = 41;

    QString introspect(const QString&) const override { return {}; }
    // Returning true tells QtDBus that the message was dealt with here. Any call other than Notify
    // is answered with a string list, the form of a capabilities reply.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.member() != "Notify") {
            bus.send(m.createReply(QStringList{"body"}));
            return true;
        }
        // Notify passes app name, replaced id, icon, summary, body, actions, hints and timeout in
        // this order, hence the indexes 0, 1, 3, 4 and 6. value() gives an empty QVariant for a
        // missing argument instead of failing.
        const QList<QVariant> a = m.arguments();
        const uint replaces = a.value(1).toUInt();
        // The hints arrive as a still-marshalled D-Bus argument, so they need qdbus_cast to become
        // a map.
        shown.push_back({a.value(0).toString(), a.value(3).toString(), a.value(4).toString(), replaces,
                         qdbus_cast<QVariantMap>(a.value(6))});
        // A replacement keeps its id, as the notification specification asks; only a new
        // notification, with replaces 0, takes the next one.
        bus.send(m.createReply(QVariant::fromValue(replaces ? replaces : ++nextId)));
        return true;
    }
};

}  // namespace

// Runs on a private session bus (tests/selftests/notifications.sh starts it under
// dbus-run-session); without one it is skipped rather than touching the user's desktop.
TEST(DesktopNotifier, PostsRateLimitedNotificationsOnThePrivateBus) {
    if (qEnvironmentVariable("TARBIK_PRIVATE_BUS") != "1") GTEST_SKIP() << "needs a private session bus";
    TempHome home;
    FakeClock clock;
    // A connection of its own under a separate name, so the service is a different peer on the bus
    // from the notifier, as a real daemon would be.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications");
    FakeNotificationService service;
    ASSERT_TRUE(serviceBus.registerVirtualObject("/org/freedesktop/Notifications", &service));
    ASSERT_TRUE(serviceBus.registerService("org.freedesktop.Notifications"));

    DesktopNotifier notifier(clock, home.defaults());
    notifier.requestPermission();
    EXPECT_TRUE(notifier.authorized());
    EXPECT_TRUE(home.defaults().boolValue("Notifier.askedOnce"));

    notifier.notifyHunger("Tarbik");
    // The result of the wait is not looked at, because the assertion on the size right after it
    // fails on a time-out.
    QTest::qWaitFor([&] { return service.shown.size() == 1; }, 3000);
    ASSERT_EQ(service.shown.size(), 1u);
    EXPECT_EQ(service.shown[0].summary, "Tarbik ha fame!");
    EXPECT_EQ(service.shown[0].body, "passami un file da mangiare…");
    EXPECT_EQ(service.shown[0].app, "Tarbik");
    EXPECT_EQ(service.shown[0].replaces, 0u);
    // The daemon's id comes back asynchronously.
    QTest::qWait(200);

    // Ten minutes later: nothing; 31 minutes after the first: again, replacing the first.
    clock.advance(600);
    // Falls within the rate limit and is dropped. The next call comes 600 + 1260 = 1860 seconds
    // after the first notification and goes through.
    notifier.notifyHunger("Tarbik");
    clock.advance(21 * 60);
    notifier.notifyHunger("Tarbik");
    QTest::qWaitFor([&] { return service.shown.size() == 2; }, 3000);
    ASSERT_EQ(service.shown.size(), 2u);
    // The id given to the first notification, which the notifier must have kept from the daemon's
    // reply.
    EXPECT_EQ(service.shown[1].replaces, 42u);
    // Three calls but two attempts: a call dropped by the rate limit is not counted.
    EXPECT_EQ(home.defaults().intValue("Notifier.hungerAttempts"), 2);

    // Evolution has its own limit, so it is not held back by the hunger notification just sent.
    // The second one, 30 seconds later, is dropped.
    notifier.notifyEvolution("Tarbik", "ora ama la poesia");
    clock.advance(30);
    notifier.notifyEvolution("Tarbik", "di nuovo");
    QTest::qWaitFor([&] { return service.shown.size() == 3; }, 3000);
    // Leaves time for an unwanted fourth notification to arrive before the size is checked again.
    QTest::qWait(50);
    ASSERT_EQ(service.shown.size(), 3u);
    EXPECT_EQ(service.shown[2].summary, "Tarbik si è evoluto");
    // Two for hunger and one for evolution; the total covers all kinds.
    EXPECT_EQ(home.defaults().intValue("Notifier.totalAttempts"), 3);
    EXPECT_EQ(home.defaults().intValue("Notifier.evolveAttempts"), 1);
    serviceBus.unregisterService("org.freedesktop.Notifications");
    QDBusConnection::disconnectFromBus("fake-notifications");
}

TEST(DesktopNotifier, WithoutABusItOnlyCounts) {
    TempHome home;
    FakeClock clock;
    // No connection was opened under this name, so Qt gives a disconnected one and the notifier
    // finds no bus.
    DesktopNotifier notifier(clock, home.defaults(), QDBusConnection(QStringLiteral("none")));
    notifier.requestPermission();
    EXPECT_FALSE(notifier.isBundled());
    EXPECT_FALSE(notifier.authorized());
    // Nothing can be shown, yet the attempt is still counted: the counters record attempts, not
    // deliveries.
    notifier.post("t", "b", "hunger");
    EXPECT_EQ(home.defaults().intValue("Notifier.totalAttempts"), 1);
}


// The pet's answer on how many notifications it sent says whether any could be shown, as the
// notifier found the bus at start: first with no notification service, then with one.
TEST(DesktopNotifier, TheCountSaysWhetherAnyCouldBeShown) {
    if (qEnvironmentVariable("TARBIK_PRIVATE_BUS") != "1") GTEST_SKIP() << "needs a private session bus";
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(bus);
    const QString name = QStringLiteral("org.freedesktop.Notifications");
    const QString asked = QStringLiteral("quante notifiche hai mandato?");
    const QString counted = QStringLiteral("🔔 ho tentato 3 notifiche in totale, 2 di fame");
    // Sets the counters, builds the notifier on the bus as it is at that moment, asks the question
    // and returns the last chat line. The notifier must be created inside, after the bus has been
    // prepared, since that is when it looks for the service.
    auto answer = [&](WorldHarness& h) {
        h.home.defaults().setInt("Notifier.totalAttempts", 3);
        h.home.defaults().setInt("Notifier.hungerAttempts", 2);
        auto notifier = std::make_shared<DesktopNotifier>(h.clock, h.home.defaults());
        notifier->requestPermission();
        h.desktopNotifier = notifier;
        h.world().handleNotificationsCount(asked);
        return h.world().memory.chat.back().text;
    };
    // If the bus can start a notification service on demand, the case without one cannot be
    // produced, so it is left out rather than failed.
    if (bus->activatableServiceNames().value().contains(name)) {
        std::cout << "a notification service can be started on this bus: the case without one is skipped\n";
    } else {
        // A harness for each case, so neither the chat nor the counters carry over to the other
        // one.
        WorldHarness h;
        EXPECT_EQ(answer(h), counted + QStringLiteral(", (ma qui non c'è un servizio di notifiche, quindi nessuna è "
                                                      "arrivata davvero)"));
    }
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications-count");
    FakeNotificationService service;
    ASSERT_TRUE(serviceBus.registerVirtualObject("/org/freedesktop/Notifications", &service));
    ASSERT_TRUE(serviceBus.registerService(name));
    {
        WorldHarness h;
        // Same counters, but with a service present the answer ends after the numbers, without the
        // remark in brackets.
        EXPECT_EQ(answer(h), counted);
    }
    // The name is given back so that later tests on the same bus do not find this fake service.
    serviceBus.unregisterService(name);
    QDBusConnection::disconnectFromBus("fake-notifications-count");
}
