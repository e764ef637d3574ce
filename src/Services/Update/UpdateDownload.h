#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QThread;

// One release archive fetched into a file on a thread of its own. The bytes go from the socket to
// the file in small pieces, so neither the memory of the pet nor its GUI thread ever sees the size
// of the download. The file is deleted whenever the download does not end well: an answer longer
// than the size it should have, a line that has (almost) stopped moving, a file that cannot be
// written, a failed request. While its file exists for this download, it holds a lock on it, so
// that another copy of the program starting meanwhile knows the file is in use.
class UpdateDownload : public QObject {
    Q_OBJECT
public:
    // A lock (flock) on a downloaded archive, held until the last copy of it goes.
    class ArchiveLock {
    public:
        explicit ArchiveLock(int fd) : fd_(fd) {}
        ~ArchiveLock();
        ArchiveLock(const ArchiveLock&) = delete;
        ArchiveLock& operator=(const ArchiveLock&) = delete;

    private:
        int fd_;
    };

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
        // For a finished download: its file stays locked while the archive is checked and
        // unpacked, for as long as this (or a copy of it) is kept.
        std::shared_ptr<const ArchiveLock> lock;
    };

    // The program's own name for a release archive in the temporary folder, and whether `name`
    // is one.
    static QString archiveName();
    static bool isArchiveName(const QString& name);
    // Removes from `dir` the archives of downloads that ended without cleaning up (a crash, a
    // kill), and only those this program provably made: named as its archives, owned by this user,
    // and the very file (same device and inode) its record of downloads lists; never one that a
    // running copy holds locked or that another process has open. A file of the same name the
    // record does not list is left alone. Returns the paths removed.
    static QStringList removeLeftovers(const QString& dir);
    // Notes `path`, just created by a download, in the record of the program's own downloads (a
    // file of the data folder), so that a later start can tell its leftover from anyone else's.
    static void recordArchive(const QString& path);
    // The record's file.
    static QString recordPath();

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
