#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for tests: one request per connection, answered by a
// handler. Answers may be delayed, streamed in timed pieces, or cut short before their promised
// length, so clients meet slow, streaming and broken servers for real.
class FakeHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QString path;  // without the query
        QString query;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        // Streamed: each piece is sent `pieceDelayMs` after the previous one.
        std::vector<QByteArray> pieces;
        int pieceDelayMs = 0;
        // Close the connection after the pieces although more bytes were promised.
        bool cutShort = false;
        // No Content-Length: the end of the answer is the end of the connection.
        bool unknownLength = false;
        // Not sent before release(): the test decides which of several answers comes last.
        bool held = false;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit FakeHttpServer(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    bool listening() const { return server_.isListening(); }

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const std::vector<Request>& requests() const { return requests_; }
    // Sends the held answers, and from now on sends them as they come.
    void release();
    void clearRequests() { requests_.clear(); }

private:
    void accept();
    void respond(QTcpSocket* socket, const Response& response);
    static QByteArray reason(int status);

    QTcpServer server_;
    Handler handler_;
    std::vector<Request> requests_;
    bool released_ = false;
    std::vector<std::function<void()>> held_;
};
