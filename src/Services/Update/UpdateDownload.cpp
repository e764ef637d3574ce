#include "Services/Update/UpdateDownload.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/OpenFiles.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcUpdateDownload, "UpdateDownload")

namespace {
// What the socket may hold for us and what one write takes: small enough to keep the memory flat,
// large enough for few system calls.
constexpr qint64 kPieceBytes = 256 * 1024;

// One archive the program made: where, and which file it was (a name can be reused, an inode on
// its device cannot while the file exists).
struct RecordedArchive {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};

// A record of a few entries; anything larger is no record of ours.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

std::mutex& recordMutex() {
    static std::mutex m;
    return m;
}

// Guarded by recordMutex().
std::vector<RecordedArchive> readRecord() {
    std::vector<RecordedArchive> out;
    const auto bytes = FileUtil::read(UpdateDownload::recordPath(), kMaxRecordBytes);
    if (!bytes) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isArray()) {
        // Not written by us as it is now: kept aside rather than written over.
        FileUtil::moveAside(UpdateDownload::recordPath(), QDateTime::currentSecsSinceEpoch());
        return out;
    }
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        RecordedArchive a{o.value(QStringLiteral("path")).toString(),
                          o.value(QStringLiteral("device")).toString().toULongLong(),
                          o.value(QStringLiteral("inode")).toString().toULongLong()};
        if (!a.path.isEmpty() && a.inode != 0) out.push_back(std::move(a));
    }
    return out;
}

// Guarded by recordMutex().
void writeRecord(const std::vector<RecordedArchive>& archives) {
    QJsonArray list;
    for (const RecordedArchive& a : archives)
        list.append(QJsonObject{{QStringLiteral("path"), a.path},
                                {QStringLiteral("device"), QString::number(a.device)},
                                {QStringLiteral("inode"), QString::number(a.inode)}});
    FileUtil::writeAtomically(UpdateDownload::recordPath(), QJsonDocument(list).toJson(QJsonDocument::Compact));
}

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
        // Before a byte arrives: should the program be killed now, its next start knows the file.
        UpdateDownload::recordArchive(options_.destination);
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

QString UpdateDownload::recordPath() { return Paths::dataFile(QStringLiteral("update-downloads.json")); }

void UpdateDownload::recordArchive(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(recordMutex());
    std::vector<RecordedArchive> archives = readRecord();
    std::erase_if(archives, [&](const RecordedArchive& a) { return a.path == absolute; });
    archives.push_back({absolute, quint64(st.st_dev), quint64(st.st_ino)});
    writeRecord(archives);
}

QStringList UpdateDownload::removeLeftovers(const QString& dir) {
    QStringList removed;
    const QString folder = QDir::cleanPath(QDir(dir).absolutePath());
    std::lock_guard lock(recordMutex());
    const std::vector<RecordedArchive> archives = readRecord();
    std::vector<RecordedArchive> kept;
    for (const RecordedArchive& a : archives) {
        const QFileInfo info(a.path);
        if (QDir::cleanPath(info.absolutePath()) != folder) {
            kept.push_back(a);
            continue;
        }
        // An entry whose file is gone (or was never of our naming) is forgotten.
        if (!isArchiveName(info.fileName())) continue;
        const QByteArray native = QFile::encodeName(a.path);
        // Never through a link, never another user's file, never one a running download holds.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT) kept.push_back(a);
            continue;
        }
        struct stat st {};
        const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                          quint64(st.st_dev) == a.device && quint64(st.st_ino) == a.inode;
        // Another file now has that name: not ours, and the entry is done with.
        if (!same) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || OpenFiles::openElsewhere(QFile::encodeName(info.canonicalFilePath())) ||
            ::unlink(native.constData()) != 0) {
            kept.push_back(a);
            ::close(fd);
            continue;
        }
        ::close(fd);
        removed << a.path;
        qCInfo(lcUpdateDownload).noquote() << QStringLiteral("UpdateDownload: rimosso l'archivio lasciato da un download interrotto: ") +
                                                  info.fileName();
    }
    if (kept.size() != archives.size()) writeRecord(kept);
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
