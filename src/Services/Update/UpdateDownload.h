#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QThread;

// One release archive fetched into a file on a thread of its own. The bytes go from the socket to
// the file in small pieces, so neither the memory of the pet nor its GUI thread ever sees the size
// of the download. The file is deleted whenever the download does not end well: an answer longer
// than the size it should have, a line that has (almost) stopped moving, a file that cannot be
// written, a failed request.
class UpdateDownload : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl url;
        QString destination;  // created here; an existing file is never overwritten
        qint64 expectedSize = 0;
        QString userAgent;
        // A line counts as moving while it carries at least `stallBytes` every `stallMs`: a slow
        // line finishes, a host that sends a byte now and then does not keep the download open.
        int stallMs = 60'000;
        qint64 stallBytes = 16 * 1024;
    };
    struct Result {
        enum class Kind { done, httpStatus, transport, tooLong, stalled, cannotWrite };
        Kind kind = Kind::done;
        int status = 0;      // the HTTP status, when there was one
        QString detail;      // the transport error's text
        qint64 received = 0; // bytes written to the file
    };

    explicit UpdateDownload(Options options, QObject* parent = nullptr);
    // Stops a download still running (its file is deleted) and waits for its thread.
    ~UpdateDownload() override;

    void start();

signals:
    // Once, on the thread that made the download.
    void finished(const UpdateDownload::Result& result);

private:
    class Worker;
    void deliver(const Result& result);

    Options options_;
    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
    bool delivered_ = false;
};

Q_DECLARE_METATYPE(UpdateDownload::Result)
