#include "PageScheme.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

void PageScheme::registerScheme() {
    QWebEngineUrlScheme s(scheme);
    s.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    s.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(s);
}

PageScheme& PageScheme::shared() {
    static PageScheme* handler = [] {
        auto* h = new PageScheme;
        QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(scheme, h);
        return h;
    }();
    return *handler;
}

QUrl PageScheme::put(const QString& key, const QString& html) {
    // A fresh address per load: the engine never shows a cached older page.
    const QString host = QStringLiteral("p%1").arg(++serial_);
    pages_.insert(key, html.toUtf8());
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(host);
    url.setPath(QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex()));
    return url;
}

void PageScheme::remove(const QString& key) { pages_.remove(key); }

void PageScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const QString key = QString::fromUtf8(QByteArray::fromHex(job->requestUrl().path().mid(1).toLatin1()));
    const auto it = pages_.constFind(key);
    if (it == pages_.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*it);
    job->reply("text/html;charset=utf-8", buffer);
}
