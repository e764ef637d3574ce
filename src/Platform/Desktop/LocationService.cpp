#include "Platform/Desktop/LocationService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
const QString kGeoClue = QStringLiteral("org.freedesktop.GeoClue2");
// A bus that does not answer in this time is as good as none for a one-shot position.
constexpr int kBusTimeoutMs = 2000;
}  // namespace

namespace LocationService {

bool reachable(const QDBusConnection& systemBus) {
    if (!systemBus.isConnected()) return false;
    QDBusConnection bus = systemBus;
    for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
        if (qstrcmp(method, "NameHasOwner") == 0) call << kGeoClue;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
        const QVariant value = reply.arguments().constFirst();
        if (value.typeId() == QMetaType::Bool && value.toBool()) return true;
        if (value.canConvert<QStringList>() && value.toStringList().contains(kGeoClue)) return true;
    }
    return false;
}

bool systemReachable() { return reachable(QDBusConnection::systemBus()); }

}  // namespace LocationService
