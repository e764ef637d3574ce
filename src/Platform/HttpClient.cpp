/*
 * Runs HTTP exchanges as coroutines on a network manager kept per thread. A request is built with
 * its time-out and headers, sent, and awaited; the outcome comes back as an HttpResponse rather
 * than as an exception. Whole-body calls share one finishing step that enforces the deadline and
 * the size limit, while the line reader drains its reply itself as data arrives. Both take
 * ownership of the reply and release it when the coroutine ends.
 */
#include "Platform/HttpClient.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

namespace {

// The time-out goes to Qt in whole milliseconds: 2.5 seconds gives 2500. It is kept at 1 or more
// because 0 would switch Qt's transfer time-out off: 0.0004 seconds truncates to 0 and becomes 1.
// Redirects are followed, except from https to http.
QNetworkRequest httpClientRequest(const QUrl& url, double timeoutSeconds, const HttpHeaders& headers) {
    QNetworkRequest request(url);
    request.setTransferTimeout(std::max(1, int(timeoutSeconds * 1000.0)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    return request;
}

int httpClientStatus(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Qt reports an expired transfer time-out as a cancelled operation, so both codes get the time-out
// text.
QString httpClientError(QNetworkReply* reply) {
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("tempo scaduto");
    return reply->errorString();
}

// A server that trickles a byte now and then never trips the idle time-out, and one that sends
// without end fills the memory: every exchange has a whole-exchange deadline and a size limit.
QCoro::Task<HttpResponse> httpClientFinish(QNetworkReply* reply, double timeoutSeconds) {
    // deleteLater rather than delete: the coroutine may be resumed from inside one of the reply's
    // own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    bool overDeadline = false, tooLarge = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &overDeadline] {
        overDeadline = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64) {
        // Exactly 16 MiB still passes, one byte more aborts. The flag is set before abort() so
        // that progress signalled during the abort is ignored.
        if (received <= HttpClient::kMaxBodyBytes || tooLarge) return;
        tooLarge = true;
        reply->abort();
    });
    // A reply that has already finished needs neither the timer nor the wait.
    if (!reply->isFinished()) {
        deadline.start(std::max(1, int(timeoutSeconds * 1000.0)));
        co_await reply;
        deadline.stop();
    }
    HttpResponse response;
    // An exchange cut short here keeps status 0 and no body, so transportFailed() holds even if a
    // status line had arrived. The size limit wins when both flags are set.
    if (tooLarge || overDeadline) {
        response.error = tooLarge ? QStringLiteral("risposta troppo grande") : QStringLiteral("tempo scaduto");
        co_return response;
    }
    response.status = httpClientStatus(reply);
    // What arrived, never more than the limit: reading "up to the limit" would set aside the whole
    // limit for every reply, however short.
    response.body = reply->read(std::min<qint64>(reply->bytesAvailable(), HttpClient::kMaxBodyBytes));
    if (response.status == 0) response.error = httpClientError(reply);
    co_return response;
}

}  // namespace

namespace HttpClient {

// A network manager belongs to the thread that made it, hence one for each calling thread.
QNetworkAccessManager& shared() {
    // Never destroyed: at exit the application object may already be gone.
    thread_local QNetworkAccessManager* manager = nullptr;
    if (!manager) {
        manager = new QNetworkAccessManager;
        // Replies are read after they finish, so their lifetime stays with the coroutine that owns
        // them.
        manager->setAutoDeleteReplies(false);
    }
    return *manager;
}

bool isLoopback(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // A host that is not a literal address gives a null QHostAddress, and no name is looked up.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The arguments are taken by value so that they live in the coroutine's frame across its
// suspensions.
QCoro::Task<HttpResponse> get(QUrl url, double timeoutSeconds, HttpHeaders headers) {
    QNetworkRequest request = httpClientRequest(url, timeoutSeconds, headers);
    co_return co_await httpClientFinish(shared().get(request), timeoutSeconds);
}

QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray body, double timeoutSeconds, HttpHeaders headers) {
    QNetworkRequest request = httpClientRequest(url, timeoutSeconds, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    co_return co_await httpClientFinish(shared().post(request, body), timeoutSeconds);
}

QCoro::Task<HttpResponse> postJsonLines(QUrl url, QByteArray body, double timeoutSeconds,
                                        std::function<bool(const QByteArray& line)> onLine) {
    QNetworkRequest request = httpClientRequest(url, timeoutSeconds, {});
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = shared().post(request, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    HttpResponse response;
    QByteArray pending;
    bool stopped = false;
    while (!stopped) {
        // Waits only when nothing is buffered. The wait itself has no limit; the request's
        // transfer time-out ends a silent connection.
        if (!reply->isFinished() && reply->bytesAvailable() == 0) co_await qCoro(reply).waitForReadyRead(-1);
        response.status = httpClientStatus(reply);
        // Any other status is an ordinary answer: its body is collected whole and no line is
        // handed over.
        if (response.status != 0 && response.status != 200) {
            if (!reply->isFinished()) co_await reply;
            response.body = reply->readAll();
            co_return response;
        }
        pending.append(reply->readAll());
        int nl;
        // A piece may hold several lines or part of one: "a\nb" hands over "a" and keeps "b" until
        // its line feed arrives.
        while (!stopped && (nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (!onLine(line)) stopped = true;
        }
        if (reply->isFinished() && reply->bytesAvailable() == 0) break;
    }
    // Returns before the error is looked at, since the abort made here would otherwise read as a
    // time-out.
    if (stopped) {
        reply->abort();
        co_return response;
    }
    // A last line without a line feed counts only when the stream ended cleanly; after a break it
    // may be half a line.
    if (!pending.isEmpty() && response.status == 200 && reply->error() == QNetworkReply::NoError) onLine(pending);
    response.status = httpClientStatus(reply);
    if (reply->error() != QNetworkReply::NoError) response.error = httpClientError(reply);
    co_return response;
}

}  // namespace HttpClient
