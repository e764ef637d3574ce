#include "Platform/ConfinedDir.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

// As many links as the kernel follows in one path; a longer chain is a loop.
constexpr int confinedMaxLinks = 40;
// Another program changing a name between the look and the open makes the walk start again; one
// that keeps changing it does not keep the tool busy for good.
constexpr int confinedMaxAttempts = 16;

std::deque<QByteArray> confinedSplit(const QByteArray& path) {
    std::deque<QByteArray> parts;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty() && part != ".") parts.push_back(part);
    return parts;
}

std::optional<QByteArray> confinedReadLink(int dir, const QByteArray& name) {
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(dir, name.constData(), target.data(), size_t(target.size()));
    if (n < 0 || n >= target.size()) return std::nullopt;
    target.truncate(qsizetype(n));
    return target;
}

ConfinedDir::Status confinedKind(mode_t mode) {
    if (S_ISDIR(mode)) return ConfinedDir::Status::folder;
    return S_ISREG(mode) ? ConfinedDir::Status::ok : ConfinedDir::Status::other;
}

}  // namespace

ConfinedDir::Fd& ConfinedDir::Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

ConfinedDir::Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

int ConfinedDir::Fd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

ConfinedDir::ConfinedDir(const QString& root) {
    rootPath_ = QFile::encodeName(QDir::cleanPath(root));
    rootFd_ = ::open(rootPath_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd_ < 0) {
        rootError_ = errno;
        return;
    }
    if (char* real = ::realpath(rootPath_.constData(), nullptr)) {
        rootRealPath_ = real;
        std::free(real);
    }
}

ConfinedDir::~ConfinedDir() {
    if (rootFd_ >= 0) ::close(rootFd_);
}

ConfinedDir::Place ConfinedDir::locate(const QString& relative, bool makeFolders) const {
    Place place;
    if (rootFd_ < 0) {
        place.error = rootError_;
        return place;
    }
    // The folders walked so far below the root, each opened from the one before it.
    std::vector<Fd> walked;
    std::deque<QByteArray> pending = confinedSplit(QFile::encodeName(relative));
    int links = 0;
    int steps = 0;
    const auto current = [&] { return walked.empty() ? rootFd_ : walked.back().get(); };
    const auto fail = [&](Status status, int error = 0) {
        place.status = status;
        place.error = error;
        return std::move(place);
    };
    // Reads the link `name` of the current folder into the names still to walk. False when it leads
    // out of the root.
    const auto follow = [&](const QByteArray& target) {
        if (target.startsWith('/')) {
            QByteArray rest;
            bool inside = false;
            for (const QByteArray& root : {rootPath_, rootRealPath_}) {
                if (root.isEmpty()) continue;
                if (target == root || target.startsWith(root + '/')) {
                    rest = target.mid(root.size());
                    inside = true;
                    break;
                }
            }
            if (!inside) return false;
            walked.clear();
            const std::deque<QByteArray> parts = confinedSplit(rest);
            pending.insert(pending.begin(), parts.begin(), parts.end());
            return true;
        }
        const std::deque<QByteArray> parts = confinedSplit(target);
        pending.insert(pending.begin(), parts.begin(), parts.end());
        return true;
    };

    while (!pending.empty()) {
        if (++steps > 4096) return fail(Status::failed, ELOOP);
        const QByteArray name = pending.front();
        pending.pop_front();
        if (name == "..") {
            if (walked.empty()) return fail(Status::outside);
            walked.pop_back();
            continue;
        }
        if (pending.empty()) {
            // The last name: a link is followed, anything else is the caller's to open.
            struct stat st {};
            if (::fstatat(current(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                const auto target = confinedReadLink(current(), name);
                if (!target) {
                    // Gone or replaced since the look: look again.
                    pending.push_front(name);
                    continue;
                }
                if (++links > confinedMaxLinks) return fail(Status::failed, ELOOP);
                if (target->isEmpty()) return fail(Status::missing, ENOENT);
                if (!follow(*target)) return fail(Status::outside);
                continue;
            }
            place.name = name;
            break;
        }
        const int fd = ::openat(current(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            walked.emplace_back(fd);
            continue;
        }
        const int error = errno;
        if (const auto target = confinedReadLink(current(), name)) {
            if (++links > confinedMaxLinks) return fail(Status::failed, ELOOP);
            if (target->isEmpty()) return fail(Status::missing, ENOENT);
            if (!follow(*target)) return fail(Status::outside);
            continue;
        }
        if (error == ENOENT && makeFolders) {
            if (::mkdirat(current(), name.constData(), 0777) != 0 && errno != EEXIST) return fail(Status::failed, errno);
            pending.push_front(name);
            continue;
        }
        return fail(error == ENOENT ? Status::missing : Status::failed, error);
    }
    if (walked.empty()) {
        const int fd = ::fcntl(rootFd_, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return fail(Status::failed, errno);
        place.dir = Fd(fd);
    } else {
        place.dir = std::move(walked.back());
    }
    place.status = Status::ok;
    return place;
}

ConfinedDir::Opened ConfinedDir::openRegular(const QString& relative, int flags, bool create) const {
    Opened opened;
    const auto fail = [&](Status status, int error = 0) {
        opened.status = status;
        opened.error = error;
        return std::move(opened);
    };
    constexpr int always = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < confinedMaxAttempts; ++attempt) {
        const Place place = locate(relative, create);
        if (place.status != Status::ok) return fail(place.status, place.error);
        if (place.name.isEmpty()) return fail(Status::folder);
        const int dir = place.dir.get();
        const char* name = place.name.constData();
        int fd = -1;
        struct stat st {};
        // Looked at before it is opened: opening a device may already do something.
        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail(Status::failed, errno);
            if (!create) return fail(Status::missing, ENOENT);
            fd = ::openat(dir, name, flags | O_CREAT | O_EXCL | always, 0666);
            if (fd < 0) {
                if (errno == EEXIST) continue;  // made by someone else meanwhile: look at it
                return fail(Status::failed, errno);
            }
        } else {
            if (S_ISLNK(st.st_mode)) continue;  // a link took the name since the walk
            if (confinedKind(st.st_mode) != Status::ok) return fail(confinedKind(st.st_mode));
            fd = ::openat(dir, name, flags | always);
            if (fd < 0) {
                if (errno == ELOOP || errno == ENOENT) continue;
                // A pipe nobody reads refuses a writer that will not wait.
                return fail(errno == ENXIO ? Status::other : Status::failed, errno);
            }
        }
        opened.fd = Fd(fd);
        // What was opened may not be what was looked at: look again.
        if (::fstat(fd, &opened.st) != 0) return fail(Status::failed, errno);
        // O_PATH opens a link that took the name instead of refusing it.
        if (S_ISLNK(opened.st.st_mode)) {
            opened.fd = Fd();
            continue;
        }
        if (confinedKind(opened.st.st_mode) != Status::ok) {
            const Status kind = confinedKind(opened.st.st_mode);
            opened.fd = Fd();
            return fail(kind);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        opened.status = Status::ok;
        return opened;
    }
    return fail(Status::failed, ELOOP);
}

ConfinedDir::Opened ConfinedDir::openFolder(const QString& relative) const {
    Opened opened;
    const auto fail = [&](Status status, int error = 0) {
        opened.status = status;
        opened.error = error;
        return std::move(opened);
    };
    for (int attempt = 0; attempt < confinedMaxAttempts; ++attempt) {
        Place place = locate(relative, false);
        if (place.status != Status::ok) return fail(place.status, place.error);
        if (place.name.isEmpty()) {
            // The walk ended on a folder it opened itself: read from that one.
            opened.fd = Fd(::openat(place.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        } else {
            // O_DIRECTORY refuses anything else before opening it: a pipe is never waited on.
            opened.fd = Fd(::openat(place.dir.get(), place.name.constData(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        }
        if (opened.fd.get() < 0) {
            const int error = errno;
            if (error == ELOOP) continue;  // a link took the name since the walk: walk again
            if (error == ENOENT) return fail(Status::missing, error);
            return fail(error == ENOTDIR ? Status::other : Status::failed, error);
        }
        if (::fstat(opened.fd.get(), &opened.st) != 0) return fail(Status::failed, errno);
        opened.status = Status::ok;
        return opened;
    }
    return fail(Status::failed, ELOOP);
}

ConfinedDir::Replaced ConfinedDir::replace(const QString& relative, const QByteArray& bytes) const {
    Replaced result;
    const auto fail = [&](Status status, int error = 0) {
        result.status = status;
        result.error = error;
        return result;
    };
    Place place;
    std::optional<mode_t> keepMode;
    for (int attempt = 0;; ++attempt) {
        if (attempt == confinedMaxAttempts) return fail(Status::failed, ELOOP);
        place = locate(relative, true);
        if (place.status != Status::ok) return fail(place.status, place.error);
        if (place.name.isEmpty()) return fail(Status::folder);
        struct stat st {};
        if (::fstatat(place.dir.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail(Status::failed, errno);
            break;
        }
        if (S_ISLNK(st.st_mode)) continue;  // a link took the name since the walk
        if (confinedKind(st.st_mode) != Status::ok) return fail(confinedKind(st.st_mode));
        keepMode = st.st_mode & 07777;
        break;
    }
    const int dir = place.dir.get();
    // A hidden name, so that the half-written file is never taken for one of the user's.
    QByteArray temporary;
    Fd out;
    for (int attempt = 0; out.get() < 0; ++attempt) {
        temporary = ".tarbik-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        out = Fd(::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.get() < 0 && (errno != EEXIST || attempt == confinedMaxAttempts)) return fail(Status::failed, errno);
    }
    const auto discard = [&](int error) {
        out = Fd();
        ::unlinkat(dir, temporary.constData(), 0);
        return fail(Status::failed, error);
    };
    if (keepMode && ::fchmod(out.get(), *keepMode) != 0) return discard(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(out.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return discard(errno);
        }
        done += n;
    }
    if (::fsync(out.get()) != 0) return discard(errno);
    if (::close(out.release()) != 0) return discard(errno);
    if (::renameat(dir, temporary.constData(), dir, place.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(dir, temporary.constData(), 0);
        return fail(error == EISDIR ? Status::folder : Status::failed, error);
    }
    result.status = Status::ok;
    return result;
}
