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
    // A fresh address per load, so the engine never shows a cached older page. The serial goes in the
    // path, not the host: a new host is a new site, and every load of a new site starts a renderer
    // process and retires the last one, which on a busy machine can hold up every page for many seconds.
    pages_.insert(key, html.toUtf8());
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(QStringLiteral("pages"));
    url.setPath(QStringLiteral("/%1/").arg(++serial_) + QString::fromLatin1(key.toUtf8().toHex()));
    return url;
}

void PageScheme::remove(const QString& key) { pages_.remove(key); }

void PageScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    const QString path = job->requestUrl().path();
    const QString key = QString::fromUtf8(QByteArray::fromHex(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toLatin1()));
    const auto it = pages_.constFind(key);
    if (it == pages_.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*it);
    job->reply("text/html;charset=utf-8", buffer);
}
