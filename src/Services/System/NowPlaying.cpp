#include "Services/System/NowPlaying.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDBusArgument>

namespace {

constexpr int kNowPlayingTimeoutMs = 2000;
const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");

std::optional<QVariant> nowPlayingProperty(QDBusConnection& bus, const QString& service, const QString& iface, const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << iface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kNowPlayingTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QVariantMap nowPlayingMap(const QVariant& v) {
    if (v.canConvert<QDBusArgument>()) {
        QVariantMap map;
        v.value<QDBusArgument>() >> map;
        return map;
    }
    return v.toMap();
}

QString nowPlayingArtist(const QVariant& v) {
    if (v.canConvert<QDBusArgument>()) {
        QStringList list;
        v.value<QDBusArgument>() >> list;
        return list.join(QStringLiteral(", "));
    }
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

}  // namespace

namespace NowPlaying {

std::vector<NowPlayingStatus> statusDetailed() { return statusDetailed(QDBusConnection::sessionBus()); }

std::vector<NowPlayingStatus> statusDetailed(QDBusConnection bus) {
    std::vector<NowPlayingStatus> out;
    if (!bus.isConnected() || !bus.interface()) return out;
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (!names.isValid()) return out;
    QStringList players;
    for (const QString& n : names.value())
        if (n.startsWith(kMprisPrefix)) players << n;
    players.sort();
    for (const QString& service : players) {
        NowPlayingStatus s;
        const auto identity = nowPlayingProperty(bus, service, QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity"));
        s.app = identity ? identity->toString() : service.mid(kMprisPrefix.size()).section(QLatin1Char('.'), 0, 0);
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
        const auto state = nowPlayingProperty(bus, service, player, QStringLiteral("PlaybackStatus"));
        if (!state) {
            s.kind = NowPlayingStatus::Kind::error;
            s.error = QStringLiteral("no answer");
            out.push_back(s);
            continue;
        }
        const QString st = state->toString();
        s.kind = st == QLatin1String("Playing")  ? NowPlayingStatus::Kind::playing
                 : st == QLatin1String("Paused") ? NowPlayingStatus::Kind::paused
                                                 : NowPlayingStatus::Kind::stopped;
        if (const auto meta = nowPlayingProperty(bus, service, player, QStringLiteral("Metadata"))) {
            const QVariantMap map = nowPlayingMap(*meta);
            s.title = map.value(QStringLiteral("xesam:title")).toString();
            s.artist = nowPlayingArtist(map.value(QStringLiteral("xesam:artist")));
        }
        // A player with nothing loaded has no track to tell.
        if (s.title.isEmpty() && s.kind != NowPlayingStatus::Kind::stopped) s.kind = NowPlayingStatus::Kind::stopped;
        out.push_back(s);
    }
    return out;
}

QString phraseIT(const std::vector<NowPlayingStatus>& statuses) {
    auto track = [](const NowPlayingStatus& s) {
        const QString who = s.artist.isEmpty() ? QString() : s.artist + QStringLiteral(" — ");
        return who + QLatin1Char('"') + s.title + QStringLiteral("\" (su ") + s.app + QLatin1Char(')');
    };
    for (const auto& s : statuses)
        if (s.kind == NowPlayingStatus::Kind::playing) return QStringLiteral("🎵 ") + track(s);
    for (const auto& s : statuses)
        if (s.kind == NowPlayingStatus::Kind::paused) return QStringLiteral("musica in pausa: ") + track(s);
    if (statuses.empty())
        return QStringLiteral("non ho nessun lettore musicale aperto, non posso sapere cosa ascolti");
    return QStringLiteral("non sento niente in riproduzione 🤷");
}

QString phraseIT() { return phraseIT(statusDetailed()); }

}  // namespace NowPlaying
