#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

// A private D-Bus session bus for one test: its own dbus-daemon, stopped with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(3000) && daemon_.waitForReadyRead(3000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        daemon_.kill();
        daemon_.waitForFinished(2000);
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

class FakeMprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
public:
    explicit FakeMprisRoot(QObject* parent, QString identity) : QDBusAbstractAdaptor(parent), identity_(std::move(identity)) {}
    QString identity() const { return identity_; }

private:
    QString identity_;
};

class FakeMprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
public:
    FakeMprisPlayerAdaptor(QObject* parent, QString status, QString artist, QString title)
        : QDBusAbstractAdaptor(parent), status_(std::move(status)), artist_(std::move(artist)), title_(std::move(title)) {}
    QString playbackStatus() const { return status_; }
    QVariantMap metadata() const {
        QVariantMap m;
        m.insert(QStringLiteral("xesam:title"), title_);
        m.insert(QStringLiteral("xesam:artist"), QStringList{artist_});
        return m;
    }

private:
    QString status_, artist_, title_;
};
