#include "Services/Update/UpdateDownload.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcUpdateDownload, "UpdateDownload")

namespace {
// What the socket may hold for us and what one write takes: small enough to keep the memory flat,
// large enough for few system calls.
constexpr qint64 kPieceBytes = 256 * 1024;
}  // namespace

// Lives on the download thread; everything it owns is made and destroyed there.
class UpdateDownload::Worker : public QObject {
public:
    Worker(Options options, UpdateDownload* owner) : options_(std::move(options)), owner_(owner) {}

    void run() {
        file_.setFileName(options_.destination);
        // The user's alone from its first byte, like every file the program keeps.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            end(Result::Kind::cannotWrite);
            return;
        }
        created_ = true;
        ::flock(file_.handle(), LOCK_EX | LOCK_NB);
        auto* network = new QNetworkAccessManager(this);
        QNetworkRequest request(options_.url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // A static file host answers directly: no redirect may carry the request elsewhere.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, options_.userAgent);
        reply_ = network->get(request);
        // Bounded: the network thread stops reading the socket while this much waits for us.
        reply_->setReadBufferSize(kPieceBytes);
        connect(reply_, &QNetworkReply::metaDataChanged, this, &Worker::headers);
        connect(reply_, &QNetworkReply::readyRead, this, &Worker::drain);
        connect(reply_, &QNetworkReply::finished, this, &Worker::replyFinished);
        stall_ = new QTimer(this);
        stall_->setSingleShot(true);
        connect(stall_, &QTimer::timeout, this, [this] { end(Result::Kind::stalled); });
        stall_->start(options_.stallMs);
    }

    // The owner is going away: nothing more is delivered and the file goes.
    void cancel() {
        owner_ = nullptr;
        end(Result::Kind::transport);
    }

private:
    void headers() {
        if (ended_) return;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            result_.status = status.toInt();
            end(Result::Kind::httpStatus);
            return;
        }
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > options_.expectedSize) end(Result::Kind::tooLong);
    }

    void drain() {
        while (!ended_ && reply_->bytesAvailable() > 0) {
            const QByteArray piece = reply_->read(kPieceBytes);
            if (piece.isEmpty()) break;
            if (result_.received + piece.size() > options_.expectedSize) {
                end(Result::Kind::tooLong);
                return;
            }
            if (file_.write(piece) != piece.size()) {
                end(Result::Kind::cannotWrite);
                return;
            }
            result_.received += piece.size();
            sinceMark_ += piece.size();
            if (sinceMark_ >= options_.stallBytes) {
                sinceMark_ = 0;
                stall_->start(options_.stallMs);
            }
        }
    }

    void replyFinished() {
        if (ended_) return;
        drain();
        if (ended_) return;
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            result_.status = status.toInt();
            end(Result::Kind::httpStatus);
        } else if (reply_->error() != QNetworkReply::NoError) {
            result_.detail = reply_->errorString();
            end(Result::Kind::transport);
        } else {
            end(Result::Kind::done);
        }
    }

    // The one way out: stops the transfer, keeps or deletes the file, tells the owner.
    void end(Result::Kind kind) {
        if (ended_) return;
        ended_ = true;
        if (stall_) stall_->stop();
        if (reply_) {
            reply_->disconnect(this);
            if (reply_->isRunning()) reply_->abort();
            reply_->deleteLater();
        }
        if (file_.isOpen()) {
            if (!file_.flush() && kind == Result::Kind::done) kind = Result::Kind::cannotWrite;
            // The lock goes on through a second descriptor of the same open file.
            if (kind == Result::Kind::done) {
                const int held = ::fcntl(file_.handle(), F_DUPFD_CLOEXEC, 0);
                if (held >= 0) result_.lock = std::make_shared<const ArchiveLock>(held);
            }
            file_.close();
        }
        // Only a file this download created is ever removed.
        if (kind != Result::Kind::done && created_) file_.remove();
        result_.kind = kind;
        if (!owner_) return;
        QMetaObject::invokeMethod(owner_, [owner = QPointer<UpdateDownload>(owner_), r = std::move(result_)] {
            if (owner) owner->deliver(r);
        }, Qt::QueuedConnection);
    }

    Options options_;
    UpdateDownload* owner_;
    QFile file_;
    QNetworkReply* reply_ = nullptr;
    QTimer* stall_ = nullptr;
    Result result_;
    qint64 sinceMark_ = 0;
    bool created_ = false;
    bool ended_ = false;
};

UpdateDownload::ArchiveLock::~ArchiveLock() {
    if (fd_ >= 0) ::close(fd_);
}

QString UpdateDownload::archiveName() {
    return QStringLiteral("tarbik-update-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
           QStringLiteral(".tar.gz");
}

bool UpdateDownload::isArchiveName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(
        "^tarbik-update-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.tar\\.gz$"));
    return pattern.match(name).hasMatch();
}

QStringList UpdateDownload::removeLeftovers(const QString& dir) {
    QStringList removed;
    const QStringList names =
        QDir(dir).entryList({QStringLiteral("tarbik-update-*.tar.gz")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isArchiveName(name)) continue;
        const QString path = dir + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(path);
        // Never through a link, never another user's file, never one a running download holds.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(native.constData()) == 0) {
            removed << path;
            qCInfo(lcUpdateDownload).noquote() << QStringLiteral("UpdateDownload: rimosso l'archivio lasciato da un download interrotto: ") + name;
        }
        ::close(fd);
    }
    return removed;
}

UpdateDownload::UpdateDownload(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

UpdateDownload::~UpdateDownload() {
    if (!thread_) return;
    if (thread_->isRunning()) {
        QMetaObject::invokeMethod(worker_, [w = worker_] { w->cancel(); }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
    }
    delete thread_;
}

void UpdateDownload::start() {
    if (thread_) return;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("update-download"));
    worker_ = new Worker(options_, this);
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->run(); }, Qt::QueuedConnection);
}

void UpdateDownload::deliver(const Result& result) {
    if (delivered_) return;
    delivered_ = true;
    emit finished(result);
}
