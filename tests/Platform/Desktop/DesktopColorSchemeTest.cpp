#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTest>

#include <memory>

#include "Platform/Desktop/DesktopColorScheme.h"
#include "support/FakeMprisPlayer.h"

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The settings portal as xdg-desktop-portal offers it: Read answers a variant inside a variant.
class FakeSettingsPortal final : public QDBusVirtualObject {
public:
    uint colorScheme = 0;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        const QList<QVariant> a = m.arguments();
        if (m.member() != u"Read" || a.value(0).toString() != u"org.freedesktop.appearance" ||
            a.value(1).toString() != u"color-scheme") {
            bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                        QStringLiteral("Requested setting not found")));
            return true;
        }
        const QDBusVariant inner(QVariant::fromValue(colorScheme));
        bus.send(m.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(inner)))));
        return true;
    }
};

QStringList* capturedLines = nullptr;
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (capturedLines && QLatin1String(context.category) == QLatin1String("tarbik.DesktopColorScheme"))
        capturedLines->push_back(message);
}

void announce(QDBusConnection& bus, const QString& group, const QString& key, const QVariant& value) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    bus.send(signal);
}

}  // namespace

TEST(DesktopColorScheme, FollowsThePortalsColorSchemeAsItChanges) {
    PrivateSessionBus daemon;
    ASSERT_FALSE(daemon.address().isEmpty());
    QDBusConnection service = QDBusConnection::connectToBus(daemon.address(), "portal-service");
    QDBusConnection client = QDBusConnection::connectToBus(daemon.address(), "portal-client");
    FakeSettingsPortal portal;
    portal.colorScheme = 1;
    ASSERT_TRUE(service.registerVirtualObject(kPath, &portal));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    std::vector<bool> seen;
    {
        DesktopColorScheme scheme(client, false);
        QObject::connect(&scheme, &DesktopColorScheme::darkChanged, [&](bool dark) { seen.push_back(dark); });
        scheme.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 5000)) << "the portal's answer was not read";
        EXPECT_TRUE(seen[0]);
        EXPECT_TRUE(scheme.isDark());

        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        announce(service, appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));  // prefer light
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
        EXPECT_FALSE(seen[1]);
        // Another key, another group and a value of the wrong kind change nothing; then dark again.
        announce(service, appearance, QStringLiteral("accent-color"), QVariant::fromValue(uint(1)));
        announce(service, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
                 QVariant::fromValue(uint(1)));
        announce(service, appearance, QStringLiteral("color-scheme"), QStringLiteral("dark"));
        announce(service, appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(1)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 5000));
        EXPECT_TRUE(seen[2]);
        // "No preference", with no X settings to ask, is light.
        announce(service, appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(0)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 4; }, 5000));
        EXPECT_FALSE(seen[3]);
        QTest::qWait(100);
        EXPECT_EQ(seen.size(), 4u);
    }
    QDBusConnection::disconnectFromBus("portal-service");
    QDBusConnection::disconnectFromBus("portal-client");
}

// Whoever holds the portal's name may send anything, as large and as often as it likes: the log
// gets the start of a wrong value, and a line now and then.
TEST(DesktopColorScheme, WrongValuesFromThePortalAreLoggedCutAndSeldom) {
    PrivateSessionBus daemon;
    ASSERT_FALSE(daemon.address().isEmpty());
    QDBusConnection service = QDBusConnection::connectToBus(daemon.address(), "noisy-portal-service");
    QDBusConnection client = QDBusConnection::connectToBus(daemon.address(), "noisy-portal-client");
    FakeSettingsPortal portal;
    portal.colorScheme = 1;
    ASSERT_TRUE(service.registerVirtualObject(kPath, &portal));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const std::unique_ptr<void, void (*)(void*)> restore(reinterpret_cast<void*>(previous), [](void* p) {
        qInstallMessageHandler(reinterpret_cast<QtMessageHandler>(p));
        capturedLines = nullptr;
    });
    {
        DesktopColorScheme scheme(client, false);
        std::vector<bool> seen;
        QObject::connect(&scheme, &DesktopColorScheme::darkChanged, [&](bool dark) { seen.push_back(dark); });
        scheme.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 5000)) << "the portal's answer was not read";
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        const QString megabyte(1 << 20, QLatin1Char('x'));
        for (int i = 0; i < 20; ++i) {
            announce(service, appearance, QStringLiteral("color-scheme"), megabyte);
            announce(service, appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(7 + i)));
        }
        // Signals arrive in the order sent: once the good value has come, every wrong one has too.
        announce(service, appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 30000)) << "the good value never came";
        EXPECT_FALSE(scheme.isDark());
    }
    lines = lines.filter(QStringLiteral("non valido"));
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').left(2000).toStdString();
    EXPECT_LT(lines[0].size(), 300);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("non valido"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("xxxx…"))) << lines[0].toStdString();
    QDBusConnection::disconnectFromBus("noisy-portal-service");
    QDBusConnection::disconnectFromBus("noisy-portal-client");
}
