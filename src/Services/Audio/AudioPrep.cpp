#include "Services/Audio/AudioPrep.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroProcess>

#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/OpenFiles.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcAudioPrep, "audioprep")

namespace {

// The locks on the copies this process made, by path, held from each copy's creation to its removal.
std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}
QHash<QString, int>& heldCopies() {
    static QHash<QString, int> held;
    return held;
}

// A lock on the copies' folder itself: shared while a copy is created and locked, exclusive while
// leftovers are swept, so that a sweep never finds a copy in the moment between its creation and
// its lock.
class FolderLock {
public:
    // With a `stop` that can be asked, the wait for another copy of the program to let go of the
    // folder ends when it is, or once `waitMs` (when not negative) have gone by: no lock is taken then.
    FolderLock(const QString& folder, int operation, std::stop_token stop = {}, int waitMs = -1)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        if (fd_ >= 0 && !lock(operation, stop, waitMs)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd() const { return fd_; }
    // The lock was not taken because the folder stayed held for the whole wait.
    bool timedOut() const { return timedOut_; }

private:
    bool lock(int operation, const std::stop_token& stop, int waitMs) {
        if (!stop.stop_possible() && waitMs < 0) return ::flock(fd_, operation) == 0;
        // A blocking flock() cannot be called off: the lock is tried again every little while, and
        // the pause between tries ends as soon as the stop is asked.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock guard(mutex);
        while (::flock(fd_, operation | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || stop.stop_requested()) return false;
            if (waitMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
                timedOut_ = true;
                return false;
            }
            wake.wait_for(guard, stop, std::chrono::milliseconds(50), [] { return false; });
        }
        return true;
    }

    int fd_;
    bool timedOut_ = false;
};

// Asked when the program quits; each sweep started in the background, and each copy being made,
// reads the one in place when it began.
std::mutex& quitStopMutex() {
    static std::mutex m;
    return m;
}
std::stop_source& quitStop() {
    static std::stop_source source;
    return source;
}
std::stop_token quitToken() {
    std::lock_guard lock(quitStopMutex());
    return quitStop().get_token();
}

// A new copy in `folder`: 0600 whatever the umask, and locked, before ffmpeg writes a byte into it.
// Empty when it cannot be made, when the folder stays held by another copy of the program (a sweep
// of a crowded folder) for `waitMs`, or when `stop` is asked meanwhile.
QString createLockedCopy(const QString& folder, std::stop_token stop, int waitMs) {
    const FolderLock folderLock(folder, LOCK_SH, stop, waitMs);
    if (folderLock.timedOut())
        qCWarning(lcAudioPrep).noquote() << QStringLiteral("AudioPrep: la cartella delle copie %1 è rimasta occupata da un "
                                                           "altro programma per %2 s: la registrazione va senza conversione")
                                                .arg(folder)
                                                .arg(waitMs / 1000.0);
    if (folderLock.fd() < 0) return {};
    const QString name = QStringLiteral("tarbik-stt-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".m4a");
    const int fd = ::openat(folderLock.fd(), QFile::encodeName(name).constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    ::fchmod(fd, 0600);
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QString path = folder + QLatin1Char('/') + name;
    std::lock_guard lock(heldMutex());
    heldCopies().insert(path, fd);
    return path;
}

// The copies' folder made ready and a copy made in it, on a worker thread: another copy of the
// program may hold the folder for seconds, or another program of the user for good.
QString makeCopy(std::stop_token stop, int waitMs) {
    const QString folder = AudioPrep::copiesFolder();
    if (folder.isEmpty()) return {};
    return createLockedCopy(folder, std::move(stop), waitMs);
}

}  // namespace

namespace AudioPrep {

QString mimeForExtension(const QString& ext) {
    const QString e = ext.toLower();
    if (e == QLatin1String("mp3")) return QStringLiteral("audio/mp3");
    if (e == QLatin1String("m4a") || e == QLatin1String("mp4")) return QStringLiteral("audio/mp4");
    if (e == QLatin1String("aac")) return QStringLiteral("audio/aac");
    if (e == QLatin1String("flac")) return QStringLiteral("audio/flac");
    if (e == QLatin1String("ogg")) return QStringLiteral("audio/ogg");
    if (e == QLatin1String("aiff") || e == QLatin1String("aif")) return QStringLiteral("audio/aiff");
    return QStringLiteral("audio/wav");
}

Input::Input(const QString& path) {
    const FileUtil::Opened opened = FileUtil::openRegular(path, O_RDONLY);
    fd_ = opened.fd;
    notRegular_ = opened.kind == FileUtil::Kind::folder || opened.kind == FileUtil::Kind::other;
}

Input::~Input() {
    if (fd_ >= 0) ::close(fd_);
}

QString Input::procPath() const {
    return QStringLiteral("/proc/%1/fd/%2").arg(qint64(::getpid())).arg(fd_);
}

Prepared readCapped(const QString& path, const QString& mimeType) {
    const Input input(path);
    if (input.notRegular()) return {Prepared::Kind::notRegular, {}, {}, 0};
    if (!input.isOpen()) return {};
    // The descriptor stays the Input's: QFile reads through it and leaves it open.
    QFile f;
    if (!f.open(input.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    const qint64 size = f.size();
    if (size > inlineCap) return {Prepared::Kind::tooLarge, {}, {}, size / (1024 * 1024)};
    // One byte more than the cap tells a file that grew meanwhile from one that fits.
    QByteArray data = f.read(inlineCap + 1);
    if (f.error() != QFileDevice::NoError) return {};
    if (data.size() > inlineCap) return {Prepared::Kind::tooLarge, {}, {}, std::max(size, qint64(data.size())) / (1024 * 1024)};
    return {Prepared::Kind::inlineData, std::move(data), mimeType, 0};
}

namespace {
QString copiesFolderPath() { return Paths::cacheDir() + QStringLiteral("/audio"); }
}  // namespace

QString copiesFolder() {
    const QString folder = copiesFolderPath();
    if (!FileUtil::makePrivateDir(folder)) return {};
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    // The folder is the program's own: one left open to others (made by hand, or by an older
    // version) is closed again before a recording goes into it.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) return {};
    return folder;
}

bool isCopyName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(
        "^tarbik-stt-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.m4a$"));
    return pattern.match(name).hasMatch();
}

void removeCopy(const QString& copy) {
    int fd = -1;
    {
        std::lock_guard lock(heldMutex());
        const auto it = heldCopies().constFind(copy);
        if (it != heldCopies().cend()) {
            fd = it.value();
            heldCopies().erase(it);
        }
    }
    // Gone before its lock is let go: no moment when the copy is there and free to take.
    QFile::remove(copy);
    if (fd >= 0) ::close(fd);
}

QStringList removeLeftovers(QString folder, std::stop_token stop) {
    QStringList removed;
    // A folder that is not there holds nothing: it is not made just to be swept.
    if (folder.isEmpty()) folder = copiesFolderPath();
    const FolderLock folderLock(folder, LOCK_EX, stop);
    if (folderLock.fd() < 0) return removed;
    // Entry by entry, never the whole listing first: a stop is heard between any two.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (!stop.stop_requested() && entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (!isCopyName(name)) continue;
        const QByteArray native = QFile::encodeName(name);
        // Never through a link, never another user's file, never one a running copy holds.
        const int fd = ::openat(folderLock.fd(), native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(folderLock.fd(), native.constData(), 0) == 0) {
            removed << folder + QLatin1Char('/') + name;
            qCInfo(lcAudioPrep).noquote() << QStringLiteral("AudioPrep: rimossa la copia di una registrazione lasciata da una conversione interrotta: ") + name;
        }
        ::close(fd);
    }
    return removed;
}

QStringList removeOlderVersionCopies(const QString& tempFolder, std::stop_token stop) {
    QStringList removed;
    const QDir folder(tempFolder);
    QDirIterator entries(tempFolder, {QStringLiteral("tarbik-stt-*.m4a")}, QDir::Files | QDir::Hidden | QDir::System);
    while (!stop.stop_requested() && entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (!isCopyName(name)) continue;
        const QString path = folder.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // An older pet took no lock: one still converting or reading its copy has it open.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !OpenFiles::openElsewhere(QFile::encodeName(QFileInfo(path).canonicalFilePath())) &&
            ::unlink(native.constData()) == 0) {
            removed << path;
            qCInfo(lcAudioPrep).noquote() << QStringLiteral("AudioPrep: rimossa la copia di una registrazione lasciata da una versione precedente: ") + name;
        }
        ::close(fd);
    }
    return removed;
}

QFuture<QStringList> removeLeftoversInBackground(const QString& tempFolder) {
    const std::stop_token stop = quitToken();
    return QtConcurrent::run([folder = copiesFolderPath(), tempFolder, stop] {
        return removeLeftovers(folder, stop) + removeOlderVersionCopies(tempFolder, stop);
    });
}

void stopBackgroundSweeps() {
    std::lock_guard lock(quitStopMutex());
    quitStop().request_stop();
    // A sweep or a copy started after this one runs in full.
    quitStop() = std::stop_source();
}

QCoro::Task<QString> transcodeToMono16kAAC(QString path, QString ffmpeg, int timeoutMs, int folderWaitMs) {
    if (!QFileInfo(ffmpeg).isExecutable()) co_return QString();
    // Held open until ffmpeg is done: it reads the file looked at here, whatever the name holds by then.
    const Input input(path);
    if (!input.isOpen()) co_return QString();
    // Until its first wait a coroutine runs on its caller's thread: the main one, which must not wait
    // for the folder's lock.
    QFuture<QString> making = QtConcurrent::run(&makeCopy, quitToken(), folderWaitMs);
    const QString out = co_await making;
    if (out.isEmpty()) co_return QString();
    QProcess process;
    process.setProgram(ffmpeg);
    // "-y": ffmpeg writes into the copy made for it, keeping its mode; "-map 0:a:0": the first
    // audio track only.
    process.setArguments({QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("file:") + input.procPath(), QStringLiteral("-map"),
                          QStringLiteral("0:a:0"), QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"),
                          QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                          QStringLiteral("-b:a"), QStringLiteral("48k"), QStringLiteral("-f"), QStringLiteral("ipod"), out});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so a stop reaches every helper it started; and it ends with the pet,
    // rather than going on writing a copy no one will read.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    auto p = qCoro(process);
    const bool started = co_await p.start();
    if (!started) {
        removeCopy(out);
        co_return QString();
    }
    const bool finished = co_await p.waitForFinished(std::chrono::milliseconds(timeoutMs));
    if (!finished) {
        const qint64 pid = process.processId();
        if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished(2000);
        removeCopy(out);
        co_return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || QFileInfo(out).size() <= 0) {
        removeCopy(out);
        co_return QString();
    }
    co_return out;
}

QCoro::Task<Prepared> prepareForInline(QString path) {
    const QString transcoded = co_await transcodeToMono16kAAC(path);
    Prepared result = transcoded.isEmpty() ? readCapped(path, mimeForExtension(QFileInfo(path).suffix()))
                                           : readCapped(transcoded, QStringLiteral("audio/mp4"));
    if (!transcoded.isEmpty()) removeCopy(transcoded);
    co_return result;
}

}  // namespace AudioPrep
