/*
 * Finds this machine's IPv4 address in two independent ways: from the local interface list,
 * without sending anything, and by asking a web service over HTTP. Both give nullopt on failure.
 * The web answer counts only if the same file's IPv4 check accepts it.
 */
#include "Services/System/NetInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "Platform/Defaults.h"

namespace {

// Matches by prefix, so "enp3s0", "eth0" and "wlp2s0" pass while "docker0" does not.
bool netInfoPreferred(const QString& name) {
    return name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("eth")) ||
           name.startsWith(QLatin1String("wl"));
}

}  // namespace

namespace NetInfo {

bool isIPv4(const QString& text) {
    QHostAddress a;
    // The dot count turns away shortened forms: "127.1" has one dot, not three.
    return a.setAddress(text) && a.protocol() == QAbstractSocket::IPv4Protocol &&
           text.count(QLatin1Char('.')) == 3;
}

std::optional<QString> localIPv4() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0 || !list) return std::nullopt;
    std::optional<QString> first, preferred;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // Entries may carry no address, so the null test must precede the family test.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        char host[NI_MAXHOST];
        if (getnameinfo(i->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        const QString address = QString::fromLatin1(host);
        if (!first) first = address;
        if (!preferred && netInfoPreferred(QString::fromLatin1(i->ifa_name))) preferred = address;
    }
    freeifaddrs(list);
    return preferred ? preferred : first;
}

QCoro::Task<std::optional<QString>> publicIPv4() {
    QString base = Defaults::shared().stringValue(QStringLiteral("NetInfo.publicIPBaseURL"),
                                                  QStringLiteral("https://ifconfig.me"));
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QUrl url(base + QStringLiteral("/ip"));
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        co_return std::nullopt;
    QNetworkRequest request(url);
    // In milliseconds; a stalled transfer ends as an error, hence nullopt.
    request.setTransferTimeout(6000);
    request.setRawHeader("User-Agent", "curl/8");
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(request);
    co_await reply;
    std::optional<QString> out;
    if (reply->error() == QNetworkReply::NoError) {
        // Reads at most 256 bytes, and trimming drops a trailing newline before the check.
        const QString text = QString::fromUtf8(reply->read(256)).trimmed();
        if (isIPv4(text)) out = text;
    }
    reply->deleteLater();
    co_return out;
}

}  // namespace NetInfo
