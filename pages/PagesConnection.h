#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>

// The line to the pet: JSON objects, one per line, both ways.
class PagesConnection : public QObject {
    Q_OBJECT
public:
    explicit PagesConnection(QObject* parent = nullptr);
    bool open(const QString& serverName, const QString& token);
    void send(const QJsonObject& message);

signals:
    void received(const QJsonObject& message);
    void lost();

private:
    void readLines();
    QLocalSocket socket_;
    QByteArray buffer_;
};
