#include "Platform/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcSingleInstance, "SingleInstance")

namespace {

SingleInstance*& currentInstance() {
    static SingleInstance* instance = nullptr;
    return instance;
}

// Whether the process at the other end of a connected local socket runs as this user; `pid`
// receives that process's id.
bool peerIsThisUser(qintptr descriptor, qint64* pid = nullptr) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    if (pid) *pid = cred.pid;
    return cred.uid == ::getuid();
}

bool processAlive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// Which socket file bears the name now: the pet that listens replaces it when it takes the folder.
// Nothing when there is none.
std::optional<std::tuple<dev_t, ino_t, qint64, long>> socketFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
    return std::make_tuple(st.st_dev, st.st_ino, qint64(st.st_ctim.tv_sec), long(st.st_ctim.tv_nsec));
}

// Whether process `pid` holds the lock on `dataFolder` through a file it has open: only the pet of
// that folder does, while anyone of this user can take the socket's name.
bool holdsFolderLock(qint64 pid, const QString& dataFolder) {
    struct stat folder {};
    if (pid <= 0 || ::stat(QFile::encodeName(dataFolder).constData(), &folder) != 0) return false;
    const QByteArray base = "/proc/" + QByteArray::number(pid);
    DIR* fds = ::opendir(QByteArray(base + "/fd").constData());
    if (!fds) return false;
    bool holds = false;
    while (!holds) {
        const dirent* entry = ::readdir(fds);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;
        // The link leads to what the descriptor holds; stat never opens it.
        struct stat st {};
        if (::stat(QByteArray(base + "/fd/" + entry->d_name).constData(), &st) != 0 || st.st_dev != folder.st_dev ||
            st.st_ino != folder.st_ino)
            continue;
        // The kernel lists there the locks held through that very descriptor ("lock:\t1: FLOCK
        // ADVISORY WRITE …"); one that waits for a lock is marked "->".
        const int info = ::open(QByteArray(base + "/fdinfo/" + entry->d_name).constData(), O_RDONLY | O_CLOEXEC);
        if (info < 0) continue;
        QByteArray text;
        char buffer[1024];
        ssize_t n = 0;
        while (text.size() < 16 * 1024 && (n = ::read(info, buffer, sizeof buffer)) > 0) text.append(buffer, n);
        ::close(info);
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("lock:") && line.contains(" FLOCK ") && line.contains(" WRITE ") && !line.contains("->"))
                holds = true;
    }
    ::closedir(fds);
    return holds;
}

// Asks the pet of `dataFolder` on `path` to show itself: true once it agreed. Whoever answers there
// without holding the folder is no pet of it, whatever it says.
bool askPetToShow(const QString& path, const QString& dataFolder, int timeoutMs) {
    qint64 peer = -1;
    if (!SingleInstance::send(path, "show", timeoutMs, &peer)) return false;
    if (holdsFolderLock(peer, dataFolder)) return true;
    qCWarning(lcSingleInstance).noquote() << "SingleInstance: risponde sul socket della cartella dati il processo" << peer
                                          << "che non la tiene: non gli passo la mano";
    return false;
}

QString ownInstallRoot() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")); }

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    if (currentInstance() == this) currentInstance() = nullptr;
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

SingleInstance* SingleInstance::current() { return currentInstance(); }

QString SingleInstance::runtimeDir() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir()) return QDir::cleanPath(xdg);
    // Qt makes (and checks) a folder of this user's alone.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::socketPath(const QString& dataFolder) {
    const QByteArray key = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
    return runtimeDir() + QStringLiteral("/tarbik-") + QString::fromLatin1(digest) + QStringLiteral(".sock");
}

QStringList SingleInstance::runningSockets() {
    const QDir dir(runtimeDir());
    // Asking our own socket would wait on the very thread that has to answer.
    const QString own = current() ? current()->ownSocket_ : QString();
    QStringList out;
    for (const QString& name : dir.entryList({QStringLiteral("tarbik-*.sock")}, QDir::System | QDir::Files))
        if (dir.filePath(name) != own) out << dir.filePath(name);
    return out;
}

SingleInstance::Lock SingleInstance::tryLock(const QString& dataFolder) {
    const int fd = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Lock::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Held by someone; any other refusal (a file system without locks) leaves the folder unheld.
        if (error == EWOULDBLOCK) return Lock::held;
        qCWarning(lcSingleInstance).noquote() << "SingleInstance: la cartella dati non si blocca —" << qt_error_string(error);
        return Lock::unavailable;
    }
    lockFd_ = fd;
    return Lock::taken;
}

bool SingleInstance::heldElsewhere(const QString& dataFolder) {
    const int fd = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // a lock taken here goes with it
    return held;
}

SingleInstance::Claim SingleInstance::claim(const QString& dataFolder) {
    // A relaunched copy starts while the copy it replaces is still saving: it waits for it to end.
    bool ok = false;
    const qint64 predecessor = qEnvironmentVariable(relaunchVariable).toLongLong(&ok);
    qunsetenv(relaunchVariable);
    Lock lock = tryLock(dataFolder);
    if (lock == Lock::held && ok && predecessor != qint64(::getpid())) {
        // Its lock goes with its last file descriptor: tried until then, and a moment after.
        const QDeadlineTimer deadline(30'000);
        std::optional<QDeadlineTimer> afterEnd;
        while (!deadline.hasExpired()) {
            QThread::msleep(100);
            if ((lock = tryLock(dataFolder)) != Lock::held) break;
            if (processAlive(predecessor)) continue;
            if (!afterEnd) afterEnd = QDeadlineTimer(2'000);
            else if (afterEnd->hasExpired()) break;
        }
    }
    if (lock == Lock::unavailable) return Claim::unavailable;
    if (lock == Lock::held) {
        const QString path = socketPath(dataFolder);
        auto asked = socketFile(path);
        if (askPetToShow(path, dataFolder, 3000)) return Claim::handedOver;
        // A pet that is quitting answers no more but holds the folder until it has saved: its lock
        // goes within seconds, and this start takes its place instead of ending unseen.
        const QDeadlineTimer ending(8'000);
        while (lock == Lock::held && !ending.hasExpired()) {
            QThread::msleep(100);
            lock = tryLock(dataFolder);
            if (lock != Lock::held) break;
            // Another start took the place first: its socket replaced the quitting pet's, and it is
            // asked as any pet that runs, with the time it needs to finish starting.
            const auto now = socketFile(path);
            if (!now || now == asked) continue;
            asked = now;
            if (askPetToShow(path, dataFolder, int(std::max<qint64>(3000, ending.remainingTime()))))
                return Claim::handedOver;
        }
        if (lock == Lock::held) return Claim::noAnswer;
        if (lock == Lock::unavailable) return Claim::unavailable;
    }

    currentInstance() = this;
    const QString path = socketPath(dataFolder);
    ownSocket_ = path;
    // Holding the lock, any socket of this folder is a dead pet's.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        // The pet still runs alone; a second start then says the first one does not answer.
        qCWarning(lcSingleInstance).noquote() << "SingleInstance: non ascolto su" << path << "—" << server_->errorString();
        return Claim::first;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) serve(peer);
    });
    return Claim::first;
}

void SingleInstance::serve(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsThisUser(peer->socketDescriptor())) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    // A peer that never finishes its line is dropped.
    QTimer::singleShot(5000, peer, [peer] { peer->abort(); });
    connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > 4096) peer->abort();
            return;
        }
        const QByteArray line = peer->readLine(4096).trimmed();
        peer->write(answer(line) + '\n');
        peer->flush();
        peer->disconnectFromServer();
    });
}

QByteArray SingleInstance::answer(const QByteArray& line) {
    const QByteArray ok = "ok " + QByteArray::number(qint64(::getpid()));
    if (line == "show") {
        qCInfo(lcSingleInstance).noquote() << "SingleInstance: un secondo avvio chiede di farmi vedere";
        QTimer::singleShot(0, this, [this] {
            if (onShow) onShow();
        });
        return ok;
    }
    if (line == "dont-ask-install") {
        if (!onDontAskInstall) return "no";
        QTimer::singleShot(0, this, [this] {
            if (onDontAskInstall) onDontAskInstall();
        });
        return ok;
    }
    if (line.startsWith("quit-if ")) {
        // Only the copies of the installation being replaced quit.
        const QString root = QDir::cleanPath(QString::fromUtf8(line.mid(8)));
        if (root != ownInstallRoot()) return "no";
        qCInfo(lcSingleInstance).noquote() << "SingleInstance: l'installazione mi sostituisce, esco";
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        return ok;
    }
    return "no";
}

bool SingleInstance::startSuccessor(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(relaunchVariable), QString::number(qint64(::getpid())));
    process.setProcessEnvironment(env);
    return process.startDetached();
}

std::optional<qint64> SingleInstance::send(const QString& socketPath, const QByteArray& command, int timeoutMs,
                                           qint64* peerPid) {
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return std::nullopt;
    if (!peerIsThisUser(socket.socketDescriptor(), peerPid)) return std::nullopt;
    socket.write(command + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return std::nullopt;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
    }
    const QByteArray reply = socket.readLine(256).trimmed();
    if (!reply.startsWith("ok ")) return std::nullopt;
    bool ok = false;
    const qint64 pid = reply.mid(3).toLongLong(&ok);
    return ok ? std::optional<qint64>(pid) : std::nullopt;
}
