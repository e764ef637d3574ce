#include "Platform/Desktop/SessionMonitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QVariantMap>

#include <unistd.h>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcSessionMonitor, "SessionMonitor")

namespace {
const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
}  // namespace

SessionMonitor::SessionMonitor(QObject* parent) : QObject(parent) {}

void SessionMonitor::start() {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(kLogin1, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(onPrepareForSleep(bool)));
        // Our own session: the one this process belongs to.
        QDBusInterface manager(kLogin1, kManagerPath, kManager, system);
        const QDBusReply<QDBusObjectPath> reply =
            manager.call(QStringLiteral("GetSessionByPID"), quint32(::getpid()));
        if (reply.isValid()) {
            sessionPath_ = reply.value().path();
            system.connect(kLogin1, sessionPath_, kSession, QStringLiteral("Lock"), this,
                           SLOT(onLock()));
            system.connect(kLogin1, sessionPath_, kSession, QStringLiteral("Unlock"), this,
                           SLOT(onUnlock()));
            system.connect(kLogin1, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"),
                           this,
                           SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
        } else {
            qCInfo(lcSessionMonitor).noquote() << "SessionMonitor: no logind session for this process";
        }
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // Any sender on the user's own bus: the screen locker may not own the well-known name.
        for (const QString& path : {QStringLiteral("/ScreenSaver"),
                                    QStringLiteral("/org/freedesktop/ScreenSaver")}) {
            session.connect(QString(), path, QStringLiteral("org.freedesktop.ScreenSaver"),
                            QStringLiteral("ActiveChanged"), this,
                            SLOT(onScreenSaverActiveChanged(bool)));
        }
    }
}

void SessionMonitor::onPrepareForSleep(bool start) { emit displaySleepChanged(start); }
void SessionMonitor::onLock() { emit screenLockChanged(true); }
void SessionMonitor::onUnlock() { emit screenLockChanged(false); }
void SessionMonitor::onScreenSaverActiveChanged(bool active) { emit screenLockChanged(active); }

void SessionMonitor::onSessionPropertiesChanged(const QString& interface,
                                                const QVariantMap& changed, const QStringList&) {
    if (interface != kSession) return;
    const auto it = changed.find(QStringLiteral("Active"));
    if (it != changed.end()) emit sessionActiveChanged(it->toBool());
}
