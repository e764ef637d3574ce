#pragma once

#include <map>

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QString>

#include "Core/World/Services/Notifier.h"

class Clock;
class Defaults;

// The pet's desktop notifications through org.freedesktop.Notifications on the session bus: hunger
// at most every 30 minutes, evolution at most every minute, each attempt counted in the user
// defaults. A notification replaces the earlier one with the same identifier. Main thread only.
class DesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    DesktopNotifier(const Clock& clock, Defaults& defaults, QDBusConnection bus = QDBusConnection::sessionBus(),
                    QObject* parent = nullptr);

    // Once at start-up: looks for a notification service and remembers the answer.
    void requestPermission();
    void notifyHunger(const QString& petName) override;
    void notifyEvolution(const QString& petName, const QString& summary) override;
    void post(const QString& title, const QString& body, const QString& id);

    // A notification service answered on the bus.
    bool authorized() const override { return authorized_; }
    // A session bus is there at all; without one nothing can be shown.
    bool isBundled() const override { return isBundled_; }

private:
    const Clock& clock_;
    Defaults& defaults_;
    QDBusConnection bus_;
    QDateTime lastHungerNotify_;
    QDateTime lastEvolveNotify_;
    bool authorized_ = false;
    bool isBundled_ = false;
    std::map<QString, uint> shownIds_;
    void bump(const QString& key);
};
