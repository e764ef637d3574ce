/*
 * Sends the life-story page to the host as one JSON message and listens on the same host for the
 * page's reload request. A reload goes through showPage like any opening, so the html is asked of
 * reloadProvider again each time.
 */
#include "UI/Windows/Wrapped/TarbikWrappedWindow.h"

#include <QJsonArray>
#include <QJsonObject>

#include "Platform/Log.h"
#include "Services/Pages/PagesHost.h"

TARBIK_DEFINE_LOG(lcTarbikWrapped, "TarbikWrappedWindow")

TarbikWrappedWindow::TarbikWrappedWindow(PagesHost& host, QObject* parent) : QObject(parent), host_(host) {
    connect(&host_, &PagesHost::messageReceived, this, [this](const QJsonObject& m) {
        // A missing or non-string field reads as an empty string, so it fails these tests and the
        // message is ignored.
        if (m.value(QStringLiteral("window")).toString() != u"wrapped" || m.value(QStringLiteral("type")).toString() != u"reload")
            return;
        ++reloads;
        qCInfo(lcTarbikWrapped).noquote() << "TarbikWrappedWindow: reload asked";
        showPage();
    });
}

void TarbikWrappedWindow::showPage() {
    host_.open({{QStringLiteral("type"), QStringLiteral("page")},
                {QStringLiteral("window"), QStringLiteral("wrapped")},
                {QStringLiteral("title"), QStringLiteral("🎁 Tarbik Wrapped — Ctrl+R per ricaricare")},
                {QStringLiteral("size"), QJsonArray{900, 700}},
                {QStringLiteral("html"), reloadProvider ? reloadProvider() : QString()}});
}
