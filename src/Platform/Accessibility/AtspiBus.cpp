#include "Platform/Accessibility/AtspiBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLoggingCategory>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcAtspiBus, "atspi")

namespace AtspiWire {

const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString textIface = QStringLiteral("org.a11y.atspi.Text");
const QString documentIface = QStringLiteral("org.a11y.atspi.Document");

QString busAddress() {
    const QByteArray env = qgetenv("AT_SPI_BUS_ADDRESS");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return {};
    // Asking org.a11y.Bus starts the accessibility bus when the session can activate it.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().toString();
}

// Whether the desktop has accessibility switched on (org.a11y.Status.IsEnabled): programs show
// their text on the bus only then.
bool accessibilityEnabled() {
    if (qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS")) return true;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    const QDBusMessage reply = session.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

std::vector<AccessibilityBus::Node> nodeList(const QVariant& v) {
    std::vector<AccessibilityBus::Node> out;
    if (!v.canConvert<QDBusArgument>()) return out;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        out.push_back({service, path.path()});
    }
    arg.endArray();
    return out;
}

}  // namespace AtspiWire

struct AtspiBus::Impl {
    QDBusConnection bus;
    explicit Impl(QDBusConnection c) : bus(std::move(c)) {}

    std::optional<QDBusMessage> call(const AccessibilityBus::Node& n, const QString& iface, const QString& method,
                                     const QVariantList& args = {}) {
        if (n.service.isEmpty() || n.path.isEmpty()) return std::nullopt;
        QDBusMessage m = QDBusMessage::createMethodCall(n.service, n.path, iface, method);
        m.setArguments(args);
        const QDBusMessage reply = bus.call(m, QDBus::Block, AtspiBus::callTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
        return reply;
    }
    std::optional<QVariant> property(const AccessibilityBus::Node& n, const QString& iface, const QString& name) {
        const auto r = call(n, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {iface, name});
        if (!r) return std::nullopt;
        return r->arguments().first().value<QDBusVariant>().variant();
    }
};

AtspiBus::AtspiBus() = default;
AtspiBus::~AtspiBus() {
    std::lock_guard lock(mutex_);
    if (impl_) QDBusConnection::disconnectFromBus(impl_->bus.name());
}

AtspiBus::Impl* AtspiBus::connection() {
    std::lock_guard lock(mutex_);
    if (impl_ && impl_->bus.isConnected()) return impl_.get();
    if (!AtspiWire::accessibilityEnabled()) return nullptr;
    const QString address = AtspiWire::busAddress();
    if (address.isEmpty()) return nullptr;
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("tarbik-a11y-%1").arg(++serial);
    QDBusConnection c = QDBusConnection::connectToBus(address, name);
    if (!c.isConnected()) {
        qCInfo(lcAtspiBus).noquote() << "AtspiBus: bus di accessibilità non raggiungibile";
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    impl_ = std::make_unique<Impl>(c);
    return impl_.get();
}

bool AtspiBus::available() { return connection() != nullptr; }

std::vector<AccessibilityBus::Node> AtspiBus::applications() {
    return children({QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")});
}

std::optional<int> AtspiBus::processOf(const Node& application) {
    Impl* c = connection();
    if (!c) return std::nullopt;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("GetConnectionUnixProcessID"));
    m.setArguments({application.service});
    const QDBusMessage reply = c->bus.call(m, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return int(reply.arguments().first().toUInt());
}

QString AtspiBus::name(const Node& node) {
    Impl* c = connection();
    if (!c) return {};
    const auto v = c->property(node, AtspiWire::accessible, QStringLiteral("Name"));
    return v ? v->toString() : QString();
}

int AtspiBus::role(const Node& node) {
    Impl* c = connection();
    if (!c) return 0;
    const auto r = c->call(node, AtspiWire::accessible, QStringLiteral("GetRole"));
    return r ? int(r->arguments().first().toUInt()) : 0;
}

quint64 AtspiBus::states(const Node& node) {
    Impl* c = connection();
    if (!c) return 0;
    const auto r = c->call(node, AtspiWire::accessible, QStringLiteral("GetState"));
    if (!r) return 0;
    QList<uint> words;
    const QVariant v = r->arguments().first();
    if (v.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            uint w = 0;
            arg >> w;
            words << w;
        }
        arg.endArray();
    } else {
        words = v.value<QList<uint>>();
    }
    quint64 s = words.value(0);
    s |= quint64(words.value(1)) << 32;
    return s;
}

std::vector<AccessibilityBus::Node> AtspiBus::children(const Node& node) {
    Impl* c = connection();
    if (!c) return {};
    const auto r = c->call(node, AtspiWire::accessible, QStringLiteral("GetChildren"));
    return r ? AtspiWire::nodeList(r->arguments().first()) : std::vector<Node>{};
}

std::optional<QString> AtspiBus::text(const Node& node) {
    Impl* c = connection();
    if (!c) return std::nullopt;
    int count = -1;
    if (const auto v = c->property(node, AtspiWire::textIface, QStringLiteral("CharacterCount"))) count = v->toInt();
    if (count == 0) return QString();
    const auto r = c->call(node, AtspiWire::textIface, QStringLiteral("GetText"), {0, count});
    if (!r) return std::nullopt;
    return r->arguments().first().toString();
}

std::optional<QString> AtspiBus::selection(const Node& node) {
    Impl* c = connection();
    if (!c) return std::nullopt;
    const auto n = c->call(node, AtspiWire::textIface, QStringLiteral("GetNSelections"));
    if (!n || n->arguments().first().toInt() < 1) return std::nullopt;
    const auto range = c->call(node, AtspiWire::textIface, QStringLiteral("GetSelection"), {0});
    if (!range || range->arguments().size() < 2) return std::nullopt;
    const int start = range->arguments().at(0).toInt();
    const int end = range->arguments().at(1).toInt();
    if (end <= start) return std::nullopt;
    const auto r = c->call(node, AtspiWire::textIface, QStringLiteral("GetText"), {start, end});
    if (!r) return std::nullopt;
    return r->arguments().first().toString();
}

QMap<QString, QString> AtspiBus::documentAttributes(const Node& node) {
    Impl* c = connection();
    if (!c) return {};
    const auto r = c->call(node, AtspiWire::documentIface, QStringLiteral("GetAttributes"));
    if (!r) return {};
    const QVariant v = r->arguments().first();
    if (!v.canConvert<QDBusArgument>()) return {};
    QMap<QString, QString> attributes;
    v.value<QDBusArgument>() >> attributes;
    return attributes;
}

std::optional<Rect> AtspiBus::extents(const Node& node) {
    Impl* c = connection();
    if (!c) return std::nullopt;
    // Coordinate type 0: relative to the screen, not to the element's window.
    const auto r = c->call(node, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {uint(0)});
    if (!r || r->signature() != QLatin1String("(iiii)")) return std::nullopt;
    const QDBusArgument arg = r->arguments().first().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return Rect(x, y, w, h);
}

QStringList AtspiBus::interfaces(const Node& node) {
    Impl* c = connection();
    if (!c) return {};
    const auto r = c->call(node, AtspiWire::accessible, QStringLiteral("GetInterfaces"));
    return r ? r->arguments().first().toStringList() : QStringList();
}
