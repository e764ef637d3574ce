#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QCoro/QCoroTask>

#include "Platform/HttpClient.h"

namespace {

// A server that answers 200 and then sends its body one byte at a time, or without end.
class TrickleServer : public QObject {
public:
    explicit TrickleServer(int byteEveryMs, qint64 chunk) : every_(byteEveryMs), chunk_(chunk) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                s->readAll();
                if (s->property("answered").toBool()) return;
                s->setProperty("answered", true);
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
                auto* t = new QTimer(s);
                connect(t, &QTimer::timeout, s, [this, s] { s->write(QByteArray(chunk_, 'x')); });
                t->start(every_);
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    int every_;
    qint64 chunk_;
};

}  // namespace

TEST(HttpClient, AServerThatTricklesOrFloodsIsCutOff) {
    struct Case {
        const char* name;
        int everyMs;
        qint64 chunk;
        const char* error;
    };
    const Case cases[] = {
        // Each byte comes well within the idle time-out, the whole never ends.
        {"trickle", 200, 1, "tempo scaduto"},
        // Megabytes without end: the size limit ends it long before the deadline.
        {"flood", 5, 1024 * 1024, "risposta troppo grande"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrickleServer server(c.everyMs, c.chunk);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse r = QCoro::waitFor(HttpClient::get(server.url(), 1.5));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.error, QString(c.error));
        // Ended by the 1.5 s deadline or the size cap: without them a trickle never ends, and a busy
        // machine delays the end by a fraction of this.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_LE(r.body.size(), HttpClient::kMaxBodyBytes);
    }
}
