#pragma once

#include <QObject>
#include <QString>

// Tells when the pet cannot be seen because of the session: the machine going to sleep, the screen
// locked or the user's session switched away. Linux sources: logind's PrepareForSleep on the
// system bus, the session object's Lock/Unlock signals and its Active property, and the screen
// saver service's ActiveChanged on the session bus. A missing bus or service just never signals.
class SessionMonitor : public QObject {
    Q_OBJECT
public:
    explicit SessionMonitor(QObject* parent = nullptr);

    // Connects to the buses; call once.
    void start();

signals:
    void displaySleepChanged(bool sleeping);
    void screenLockChanged(bool locked);
    void sessionActiveChanged(bool active);

private slots:
    void onPrepareForSleep(bool start);
    void onLock();
    void onUnlock();
    void onScreenSaverActiveChanged(bool active);
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);

private:
    QString sessionPath_;
};
