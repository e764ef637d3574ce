#include "support/FakeHttpServer.h"

#include <utility>

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

FakeHttpServer::FakeHttpServer(quint16 port) {
    server_.listen(QHostAddress::LocalHost, port);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

QByteArray FakeHttpServer::reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

void FakeHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, done] {
            if (*done) return;
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            const QUrl url(QString::fromUtf8(first.value(1)));
            request.path = url.path();
            request.query = url.query();
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const int length = request.headers.value("content-length", "0").toInt();
            if (buffer->size() - end - 4 < length) return;
            request.body = buffer->mid(end + 4, length);
            *done = true;
            requests_.push_back(request);
            const Response response = handler_ ? handler_(request) : Response{404, "{}"};
            QPointer<QTcpSocket> guard(socket);
            auto send = [this, guard, response] {
                QTimer::singleShot(response.delayMs, this, [this, guard, response] {
                    if (guard) respond(guard, response);
                });
            };
            if (response.held && !released_) held_.push_back(std::move(send));
            else send();
        });
    }
}

void FakeHttpServer::release() {
    released_ = true;
    for (auto& send : std::exchange(held_, {})) send();
}

void FakeHttpServer::respond(QTcpSocket* socket, const Response& response) {
    QByteArray all = response.body;
    for (const QByteArray& piece : response.pieces) all += piece;
    const qint64 promised = response.cutShort ? all.size() + 1000 : all.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    if (!response.unknownLength) head += "Content-Length: " + QByteArray::number(promised) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + response.body);
    if (response.pieces.empty()) {
        socket->disconnectFromHost();
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    for (size_t i = 0; i < response.pieces.size(); ++i) {
        const bool last = i + 1 == response.pieces.size();
        QTimer::singleShot(int(i + 1) * response.pieceDelayMs, this, [guard, piece = response.pieces[i], last] {
            if (!guard) return;
            guard->write(piece);
            if (!last) return;
            // Closing before the promised length is what a broken stream looks like to a client.
            guard->disconnectFromHost();
        });
    }
}
