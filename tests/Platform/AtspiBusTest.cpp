/*
 * Checks that AtspiBus reads an element's name and document attributes through real D-Bus calls.
 * The test points AT_SPI_BUS_ADDRESS at a private bus, where a second connection plays the browser
 * and serves a FakePage. The calls run on a pool thread while the test's own thread turns an event
 * loop, and the environment variable is put back at the end.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/Accessibility/AtspiBus.h"
#include "support/FakeMprisPlayer.h"

namespace {

using StringMap = QMap<QString, QString>;

// A browser's page as AT-SPI shows it: its name through the properties of
// org.a11y.atspi.Accessible, its attributes through org.a11y.atspi.Document. Other paths answer
// nothing, as an element without a document would.
class FakePage final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        // Returning false makes Qt answer with a D-Bus error, so the caller gets a prompt failure
        // instead of waiting for a timeout.
        if (m.path() != QLatin1String("/org/a11y/atspi/accessible/page")) return false;
        if (m.interface() == QLatin1String("org.freedesktop.DBus.Properties") && m.member() == QLatin1String("Get") &&
            m.arguments().value(0) == QLatin1String("org.a11y.atspi.Accessible") &&
            m.arguments().value(1) == QLatin1String("Name")) {
            // Properties.Get replies with a variant, so the string is wrapped in QDBusVariant; a
            // bare string would have another signature.
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(QStringLiteral("Meteo Roma")))));
            return true;
        }
        if (m.interface() == QLatin1String("org.a11y.atspi.Document") && m.member() == QLatin1String("GetAttributes")) {
            const StringMap attributes{{QStringLiteral("DocURL"), QStringLiteral("https://meteo.example/roma")},
                                       {QStringLiteral("MimeType"), QStringLiteral("text/html")}};
            bus.send(m.createReply(QVariant::fromValue(attributes)));
            return true;
        }
        return false;
    }
};

// The bus is asked from another thread, as the reader does, while this thread serves the fake.
template <typename F>
auto askAway(F f) {
    auto future = QtConcurrent::run(std::move(f));
    QFutureWatcher<decltype(f())> watcher;
    QEventLoop loop;
    // Connected before the future is set, so that the finished signal cannot be missed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // The signal arrives through this thread's event loop, so work that ends just after this check
    // still quits the loop.
    if (!future.isFinished()) loop.exec();
    return future.result();
}

}  // namespace

TEST(AtspiBus, ReadsAPagesNameAndDocumentAttributes) {
    // Qt can only put the map into a message once its type is registered, so this comes before any
    // call.
    qDBusRegisterMetaType<StringMap>();
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    const QByteArray oldAddress = qgetenv("AT_SPI_BUS_ADDRESS");
    qputenv("AT_SPI_BUS_ADDRESS", bus.address().toUtf8());
    {
        // The inner scope lets go of this connection object before disconnectFromBus, since a
        // connection stays open while a QDBusConnection still refers to it.
        QDBusConnection browser = QDBusConnection::connectToBus(bus.address(), QStringLiteral("atspi-fake-browser"));
        FakePage page;
        // SubPath sends calls for every path below this one to the same object, so both the page
        // and the label reach handleMessage.
        ASSERT_TRUE(browser.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), &page,
                                                  QDBusConnection::SubPath));
        const AccessibilityBus::Node pageNode{browser.baseService(), QStringLiteral("/org/a11y/atspi/accessible/page")};
        const AccessibilityBus::Node plainNode{browser.baseService(), QStringLiteral("/org/a11y/atspi/accessible/label")};

        AtspiBus atspi;
        const auto [name, attributes, none] = askAway([&] {
            return std::tuple{atspi.name(pageNode), atspi.documentAttributes(pageNode),
                              atspi.documentAttributes(plainNode)};
        });
        EXPECT_EQ(name, QStringLiteral("Meteo Roma"));
        EXPECT_EQ(attributes.value(QStringLiteral("DocURL")), QStringLiteral("https://meteo.example/roma"));
        EXPECT_EQ(attributes.size(), 2);
        // The label's call is refused by the fake, and the failure comes out as an empty map.
        EXPECT_TRUE(none.isEmpty());
        browser.unregisterObject(QStringLiteral("/org/a11y/atspi/accessible"), QDBusConnection::UnregisterTree);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("atspi-fake-browser"));
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so the two cases are restored differently.
    if (oldAddress.isNull()) qunsetenv("AT_SPI_BUS_ADDRESS");
    else qputenv("AT_SPI_BUS_ADDRESS", oldAddress);
}
