#include "PagesConnection.h"

#include <QJsonDocument>

PagesConnection::PagesConnection(QObject* parent) : QObject(parent) {
    connect(&socket_, &QLocalSocket::readyRead, this, &PagesConnection::readLines);
    connect(&socket_, &QLocalSocket::disconnected, this, &PagesConnection::lost);
}

bool PagesConnection::open(const QString& serverName, const QString& token) {
    socket_.connectToServer(serverName);
    if (!socket_.waitForConnected(10000)) return false;
    send(QJsonObject{{QStringLiteral("type"), QStringLiteral("hello")}, {QStringLiteral("token"), token}});
    return true;
}

void PagesConnection::send(const QJsonObject& message) {
    if (socket_.state() != QLocalSocket::ConnectedState) return;
    socket_.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    socket_.flush();
}

void PagesConnection::readLines() {
    buffer_ += socket_.readAll();
    qsizetype nl;
    while ((nl = buffer_.indexOf('\n')) >= 0) {
        const QJsonDocument doc = QJsonDocument::fromJson(buffer_.left(nl));
        buffer_.remove(0, nl + 1);
        if (doc.isObject()) emit received(doc.object());
    }
}
