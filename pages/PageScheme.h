#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// Serves the pages the pet sends from memory under tarbik-page://, so a page of any size loads
// (the engine's own HTML loading stops at 2 MB) and no page is ever written to disk.
class PageScheme : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char* scheme = "tarbik-page";
    // Before the application object exists.
    static void registerScheme();
    static PageScheme& shared();

    // The address that serves this text from now on.
    QUrl put(const QString& key, const QString& html);
    void remove(const QString& key);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QHash<QString, QByteArray> pages_;
    quint64 serial_ = 0;
};
