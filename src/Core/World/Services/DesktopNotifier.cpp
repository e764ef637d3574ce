#include "Core/World/Services/DesktopNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcNotifier, "Notifier")

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

DesktopNotifier::DesktopNotifier(const Clock& clock, Defaults& defaults, QDBusConnection bus, QObject* parent)
    : QObject(parent), clock_(clock), defaults_(defaults), bus_(std::move(bus)), isBundled_(bus_.isConnected()) {}

void DesktopNotifier::bump(const QString& key) { defaults_.setInt(key, defaults_.intValue(key, 0) + 1); }

void DesktopNotifier::requestPermission() {
    if (!isBundled_) {
        qCInfo(lcNotifier).noquote() << QStringLiteral("Notifier: no session bus — notifications disabled.");
    } else {
        // The service may be started on demand, so an activatable name counts too.
        QDBusConnectionInterface* iface = bus_.interface();
        authorized_ = iface && (iface->isServiceRegistered(notificationsService).value() ||
                                iface->activatableServiceNames().value().contains(notificationsService));
        if (!authorized_) qCInfo(lcNotifier).noquote() << QStringLiteral("Notifier: no notification service on the bus.");
    }
    defaults_.setBool(QStringLiteral("Notifier.askedOnce"), true);
}

void DesktopNotifier::notifyHunger(const QString& petName) {
    const QDateTime now = clock_.wallNow();
    if (lastHungerNotify_.isValid() && lastHungerNotify_.secsTo(now) < 1800) return;
    lastHungerNotify_ = now;
    bump(QStringLiteral("Notifier.hungerAttempts"));
    post(petName + QStringLiteral(" ha fame!"), QStringLiteral("passami un file da mangiare…"), QStringLiteral("hunger"));
}

void DesktopNotifier::notifyEvolution(const QString& petName, const QString& summary) {
    const QDateTime now = clock_.wallNow();
    if (lastEvolveNotify_.isValid() && lastEvolveNotify_.secsTo(now) < 60) return;
    lastEvolveNotify_ = now;
    bump(QStringLiteral("Notifier.evolveAttempts"));
    post(petName + QStringLiteral(" si è evoluto"), summary, QStringLiteral("evolve"));
}

void DesktopNotifier::post(const QString& title, const QString& body, const QString& id) {
    bump(QStringLiteral("Notifier.totalAttempts"));
    if (!isBundled_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsService,
                                                       QStringLiteral("Notify"));
    const auto previous = shownIds_.find(id);
    const uint replaces = previous == shownIds_.end() ? 0u : previous->second;
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tarbik"));
    call << QStringLiteral("Tarbik") << replaces << QString() << title << body << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    QPointer<DesktopNotifier> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [self, id](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            qCWarning(lcNotifier).noquote() << QStringLiteral("Notifier error: ") + reply.error().message();
            return;
        }
        if (self) self->shownIds_[id] = reply.value();
    });
}
