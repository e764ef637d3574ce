#pragma once

#include <functional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

class QNetworkAccessManager;

// What came back from one HTTP exchange. `status` is 0 when no HTTP answer arrived, and then
// `error` says why (no network, refused, time-out); an answer of any status is not an error here:
// callers judge the status themselves.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    QString error;

    bool transportFailed() const { return status == 0; }
    bool ok() const { return status == 200; }
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// The program's shared HTTP client. Requests run on the calling thread's event loop (the main
// thread in the program), so awaiting one never blocks a frame. A time-out is the longest wait
// without receiving any data, and for get and postJson also the longest the whole exchange may
// take; a body larger than kMaxBodyBytes ends the exchange ("risposta troppo grande").
namespace HttpClient {

inline constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

QNetworkAccessManager& shared();

QCoro::Task<HttpResponse> get(QUrl url, double timeoutSeconds, HttpHeaders headers = {});
QCoro::Task<HttpResponse> postJson(QUrl url, QByteArray body, double timeoutSeconds, HttpHeaders headers = {});
// Reads the answer line by line as it arrives and hands each line (without its line feed) to
// `onLine`, which returns false to stop reading. Lines are handed over only for status 200; the
// response's body then holds nothing, and `error` is set when the stream broke off.
QCoro::Task<HttpResponse> postJsonLines(QUrl url, QByteArray body, double timeoutSeconds,
                                        std::function<bool(const QByteArray& line)> onLine);

// Whether the URL names this machine (127.0.0.0/8, ::1 or localhost).
bool isLoopback(const QUrl& url);

}  // namespace HttpClient
