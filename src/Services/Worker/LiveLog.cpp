#include "Services/Worker/LiveLog.h"

#include <QFile>
#include <QTime>

#include <sys/stat.h>

#include "Platform/Log.h"
#include "Services/Utilities/RegularFile.h"
#include "Storage/SerialQueue.h"

TARBIK_DEFINE_LOG(lcLiveLog, "LiveLog")

LiveLog::LiveLog(const QString& path, qint64 headBytes, qint64 tailBytes)
    : q_(std::make_unique<SerialQueue>()), headLimit_(headBytes), tailLimit_(tailBytes) {
    auto file = std::make_shared<QFile>();
    // The log folder is the user's: a pipe that took the log's name would hold the job's start until
    // a reader comes. It is refused at the open, and the job goes on without its log.
    const FileUtil::Kind kind = RegularFile::open(*file, path, O_WRONLY | O_CREAT | O_TRUNC);
    if (kind == FileUtil::Kind::other || kind == FileUtil::Kind::folder)
        qCWarning(lcLiveLog).noquote() << QStringLiteral("LiveLog: %1 %2: il registro del lavoro non viene scritto")
                                              .arg(path, kind == FileUtil::Kind::folder ? QStringLiteral("è una cartella")
                                                                                        : RegularFile::notRegularText());
    if (kind != FileUtil::Kind::regular) return;
    // The log holds the job's prompt: the owner's alone.
    ::fchmod(file->handle(), 0600);
    handle_ = std::move(file);
}

LiveLog::~LiveLog() { close(); }

bool LiveLog::isOpen() const { return handle_ != nullptr; }

void LiveLog::write(const QString& text) {
    if (!handle_) return;
    QByteArray entry =
        (QLatin1Char('[') + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("] ") + text +
         QLatin1Char('\n'))
            .toUtf8();
    std::lock_guard guard(lock_);
    if (closed_) return;
    if (tail_.empty() && droppedEntries_ == 0 && headUsed_ + entry.size() <= headLimit_) {
        headUsed_ += entry.size();
        q_->async([file = handle_, entry = std::move(entry)] {
            if (file->isOpen()) {
                file->write(entry);
                file->flush();
            }
        });
        return;
    }
    // Past the head: only the newest entries are kept, and only until the log closes.
    if (entry.size() > tailLimit_) {
        droppedBytes_ += entry.size() - tailLimit_;
        entry = entry.right(tailLimit_);
    }
    tailUsed_ += entry.size();
    tail_.push_back(std::move(entry));
    while (tailUsed_ > tailLimit_ && !tail_.empty()) {
        tailUsed_ -= tail_.front().size();
        droppedBytes_ += tail_.front().size();
        ++droppedEntries_;
        tail_.pop_front();
    }
}

void LiveLog::close() {
    if (!handle_) return;
    QByteArray end;
    {
        std::lock_guard guard(lock_);
        if (closed_) return;
        closed_ = true;
        if (droppedEntries_ > 0 || droppedBytes_ > 0)
            end = QStringLiteral("… [log troppo lungo: omesse %1 righe, %2 byte] …\n")
                      .arg(droppedEntries_)
                      .arg(droppedBytes_)
                      .toUtf8();
        for (QByteArray& e : tail_) end += e;
        tail_.clear();
        tailUsed_ = 0;
    }
    q_->sync([file = handle_, end] {
        if (file->isOpen() && !end.isEmpty()) file->write(end);
        file->close();
    });
}
