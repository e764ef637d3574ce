#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Files below one folder, reached so that nothing opened can lie outside it, whatever another
// program swaps in meanwhile. The folder is opened once; every name below it is opened relative to
// the folder that holds it and never through a link, so what is checked is what is opened. A link
// on the way (the last name's too) is read and followed by hand, only as long as it stays below the
// folder: a link that leads out, or would create a file out there, is refused like a path that
// climbs out.
class ConfinedDir {
public:
    // `root` is opened following links: the folder itself may be reached through one.
    explicit ConfinedDir(const QString& root);
    ~ConfinedDir();
    ConfinedDir(const ConfinedDir&) = delete;
    ConfinedDir& operator=(const ConfinedDir&) = delete;

    bool isOpen() const { return rootFd_ >= 0; }

    // A descriptor that closes itself.
    class Fd {
    public:
        Fd() = default;
        explicit Fd(int fd) : fd_(fd) {}
        Fd(Fd&& other) noexcept : fd_(other.release()) {}
        Fd& operator=(Fd&& other) noexcept;
        ~Fd();
        int get() const { return fd_; }
        int release();

    private:
        int fd_ = -1;
    };

    // `outside`: the path, or a link on it, leads out of the folder. `folder`, `other`: the name is a
    // folder, or neither a folder nor a regular file (a pipe, a socket, a device). `failed`: `error`
    // says why.
    enum class Status { ok, missing, outside, folder, other, failed };

    struct Place {
        Status status = Status::failed;
        Fd dir;          // the folder that holds `name`
        QByteArray name; // empty when the path names a folder itself
        int error = 0;
    };
    // The folder and the last name that `relative` (a path below the root, "/" between names)
    // stands for, every link followed while it stays below the root, the last name's too. The last
    // name may be missing. With `makeFolders` the missing folders on the way are created; else a
    // missing folder is `missing`.
    Place locate(const QString& relative, bool makeFolders) const;

    struct Opened {
        Status status = Status::failed;
        Fd fd;
        struct stat st {};  // of what was opened
        int error = 0;
    };
    // Opens the regular file that `relative` names, with `flags` (O_RDONLY, O_WRONLY | O_APPEND …).
    // With `create`, a missing file is created (0666 less the umask) together with its missing
    // folders. Never waits: a pipe or a device is refused without being opened (or, when it took
    // the name after the look, once opened).
    // With O_PATH, what is opened is held rather than read: its permissions are left to whoever
    // opens it again through /proc.
    Opened openRegular(const QString& relative, int flags, bool create) const;
    // Opens the folder that `relative` names (empty: the root itself) for reading its entries.
    // `other`: the name is not a folder.
    Opened openFolder(const QString& relative) const;

    struct Replaced {
        Status status = Status::failed;
        int error = 0;
    };
    // Replaces the regular file that `relative` names with `bytes` whole, creating it (and its
    // missing folders) when missing: a temporary file in the same folder is written, synced and
    // renamed over the name, so a reader sees the old or the new content. A file replaced keeps
    // its permissions. A rename replaces a link that took the name meanwhile, never what it
    // points to.
    Replaced replace(const QString& relative, const QByteArray& bytes) const;

private:
    int rootFd_ = -1;
    int rootError_ = 0;
    // The absolute paths by which a link may name the root: as given and with every link resolved.
    QByteArray rootPath_;
    QByteArray rootRealPath_;
};
