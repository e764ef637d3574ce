#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <tuple>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "Platform/SingleInstance.h"

namespace {

// Runs a second start on another thread, so this thread's event loop can answer it.
SingleInstance::Claim claimElsewhere(const QString& folder) {
    auto result = std::async(std::launch::async, [folder] {
        SingleInstance second;
        return second.claim(folder);
    });
    while (result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

}  // namespace

TEST(SingleInstance, ASecondStartOnTheSameFolderHandsOverAndTheLockEndsWithThePet) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Gorvantile";
    QDir().mkpath(folder);
    const QStringList entriesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    {
        SingleInstance first;
        int shown = 0;
        first.onShow = [&] { ++shown; };
        ASSERT_EQ(first.claim(folder), SingleInstance::Claim::first);
        EXPECT_EQ(SingleInstance::current(), &first);
        EXPECT_TRUE(QFile::exists(SingleInstance::socketPath(folder)));
        // Taking the lock writes nothing into the folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entriesBefore);

        EXPECT_EQ(claimElsewhere(folder), SingleInstance::Claim::handedOver);
        QTRY_COMPARE(shown, 1);

        // Another folder is another pet; an unknown command and a foreign installation get no.
        EXPECT_NE(SingleInstance::socketPath(home.path() + "/altra"), SingleInstance::socketPath(folder));
        const QString socket = SingleInstance::socketPath(folder);
        auto refusal = std::async(std::launch::async, [socket] {
            return std::make_tuple(SingleInstance::send(socket, "rm -rf /"),
                                   SingleInstance::send(socket, "quit-if /da/qualche/altra/parte"),
                                   SingleInstance::send(socket, "quit-if " + QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../").toUtf8()));
        });
        while (refusal.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const auto answers = refusal.get();
        EXPECT_FALSE(std::get<0>(answers));
        EXPECT_FALSE(std::get<1>(answers));
        // A copy of the installation being replaced agrees to quit (no event loop runs here to end).
        EXPECT_EQ(std::get<2>(answers), qint64(::getpid()));
        // The pet's own socket is never among the ones to ask.
        EXPECT_FALSE(SingleInstance::runningSockets().contains(socket));
    }
    // The pet ended: the next start is the pet.
    SingleInstance again;
    EXPECT_EQ(again.claim(folder), SingleInstance::Claim::first);
}

TEST(SingleInstance, AFrozenPetIsReportedAndADeadPetsSocketIsTakenOver) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Gorvantile";
    QDir().mkpath(folder);
    {
        SingleInstance first;
        ASSERT_EQ(first.claim(folder), SingleInstance::Claim::first);
        // Nothing serves this thread's event loop meanwhile: the pet cannot answer.
        SingleInstance second;
        EXPECT_EQ(second.claim(folder), SingleInstance::Claim::noAnswer);
    }
    // A socket file left by a pet that crashed does not stop the next one from listening.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(SingleInstance::socketPath(folder));
        std::memcpy(addr.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof addr.sun_path - 1));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
        ASSERT_TRUE(QFile::exists(SingleInstance::socketPath(folder)));
    }
    SingleInstance next;
    ASSERT_EQ(next.claim(folder), SingleInstance::Claim::first);
    EXPECT_EQ(claimElsewhere(folder), SingleInstance::Claim::handedOver);
    // A folder that cannot be opened cannot be held.
    SingleInstance nowhere;
    EXPECT_EQ(nowhere.claim(home.path() + "/manca"), SingleInstance::Claim::unavailable);
}

// Two starts beside a pet that is quitting (it holds the folder while it saves, and answers no
// more): the one that takes its place is the pet, and the other hands over to it as any second
// start does, instead of ending as if the new pet did not answer.
TEST(SingleInstance, OfTwoStartsBesideAQuittingPetOneRunsAndTheOtherHandsOver) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Gorvantile";
    QDir().mkpath(folder);
    // The quitting pet: the folder's lock, and its socket, where nobody answers.
    const int lock = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath(folder));
    std::memcpy(addr.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof addr.sun_path - 1));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 8), 0);

    // Each start on a thread of its own; the one that becomes the pet serves its socket there.
    std::atomic<bool> over{false};
    std::atomic<int> shown{0};
    const auto start = [&](std::promise<SingleInstance::Claim>& claimed) {
        QEventLoop loop;  // the thread's event dispatcher, before the socket is made
        SingleInstance instance;
        instance.onShow = [&] { ++shown; };
        const SingleInstance::Claim claim = instance.claim(folder);
        claimed.set_value(claim);
        while (claim == SingleInstance::Claim::first && !over) loop.processEvents(QEventLoop::AllEvents, 10);
    };
    std::promise<SingleInstance::Claim> claimedA, claimedB;
    auto startA = std::async(std::launch::async, start, std::ref(claimedA));
    auto startB = std::async(std::launch::async, start, std::ref(claimedB));
    // However the test ends, the pet's thread stops serving (and the starts are waited for).
    const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> ending(&over, [](std::atomic<bool>* o) { *o = true; });

    // Both have asked the quitting pet to show itself; then it ends, its socket file left behind.
    std::vector<int> asked;
    while (asked.size() < 2) {
        pollfd waiting{listener, POLLIN, 0};
        ASSERT_EQ(::poll(&waiting, 1, 60'000), 1) << "a start never asked the pet that runs";
        asked.push_back(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    }
    for (const int fd : asked) ::close(fd);
    ::close(listener);
    ::close(lock);

    const std::vector<SingleInstance::Claim> claims{claimedA.get_future().get(), claimedB.get_future().get()};
    EXPECT_EQ(std::count(claims.begin(), claims.end(), SingleInstance::Claim::first), 1);
    ASSERT_EQ(std::count(claims.begin(), claims.end(), SingleInstance::Claim::handedOver), 1);
    // The new pet shows itself once it has answered.
    const QDeadlineTimer limit(30'000);
    while (shown == 0 && !limit.hasExpired()) QThread::msleep(10);
    EXPECT_EQ(shown.load(), 1);
}

TEST(SingleInstance, ARelaunchedCopyWaitsForThePetItReplaces) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Gorvantile";
    QDir().mkpath(folder);
    // The predecessor holds the folder for a moment and ends.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        ::usleep(400'000);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    qputenv(SingleInstance::relaunchVariable, QByteArray::number(qint64(child)));
    SingleInstance relaunched;
    const auto claim = relaunched.claim(folder);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(claim, SingleInstance::Claim::first);
    EXPECT_FALSE(qEnvironmentVariableIsSet(SingleInstance::relaunchVariable));
}

TEST(SingleInstance, ASuccessorIsToldWhichProcessToWaitFor) {
    QTemporaryDir dir;
    const QString out = dir.path() + "/pid";
    ASSERT_TRUE(SingleInstance::startSuccessor("/bin/sh", {"-c", "printf %s \"$TARBIK_RELAUNCH_AFTER_PID\" > \"$0\"", out}));
    QFile f(out);
    QTRY_VERIFY(f.exists() && f.size() > 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::number(qint64(::getpid())));
    EXPECT_FALSE(qEnvironmentVariableIsSet(SingleInstance::relaunchVariable));  // this process is untouched
}

// A release folder started beside the pet looks whether the folder is held without taking it, and
// hands the pet the user's "don't ask again", which only a pet that stores it agrees to.
TEST(SingleInstance, AStartBesideThePetSeesItWithoutTakingTheFolderAndPassesOnTheAnswer) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Gorvantile";
    QDir().mkpath(folder);
    EXPECT_FALSE(SingleInstance::heldElsewhere(folder));
    SingleInstance first;
    ASSERT_EQ(first.claim(folder), SingleInstance::Claim::first);  // the look took nothing
    EXPECT_TRUE(SingleInstance::heldElsewhere(folder));
    EXPECT_TRUE(SingleInstance::heldElsewhere(folder));  // nor does it loosen the pet's hold
    const QString socket = SingleInstance::socketPath(folder);
    const auto ask = [&] {
        auto answer = std::async(std::launch::async, [socket] { return SingleInstance::send(socket, "dont-ask-install"); });
        while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return answer.get();
    };
    EXPECT_FALSE(ask());
    int told = 0;
    first.onDontAskInstall = [&] { ++told; };
    EXPECT_EQ(ask(), qint64(::getpid()));
    QTRY_COMPARE(told, 1);
}

namespace {

// Another process of this user listening on a folder's socket name, answering every line it gets
// with "ok 1"; with `holdFolder` it takes the folder's lock first, as the pet does. Each line it
// answered shows as a byte on `asked`.
struct SocketListener {
    pid_t pid = -1;
    int asked = -1;

    SocketListener(const QString& folder, bool holdFolder) {
        const QByteArray path = QFile::encodeName(SingleInstance::socketPath(folder));
        const QByteArray dir = QFile::encodeName(folder);
        int ready[2], told[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(told, O_CLOEXEC) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            if (holdFolder && ::flock(::open(dir.constData(), O_RDONLY | O_DIRECTORY), LOCK_EX) != 0) ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof addr.sun_path - 1));
            ::unlink(addr.sun_path);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0) continue;
                char line[256];
                (void)!::read(peer, line, sizeof line);
                (void)!::write(peer, "ok 1\n", 5);
                ::close(peer);
                (void)!::write(told[1], "a", 1);
            }
        }
        ::close(ready[1]);
        ::close(told[1]);
        char byte = 0;
        if (::read(ready[0], &byte, 1) != 1) pid = -1;
        ::close(ready[0]);
        asked = told[0];
    }
    ~SocketListener() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (asked >= 0) ::close(asked);
    }
    bool waitAsked() const {
        pollfd p{asked, POLLIN, 0};
        char byte = 0;
        return ::poll(&p, 1, 60'000) == 1 && ::read(asked, &byte, 1) == 1;
    }
};

}  // namespace

// The socket's name is anyone's to take: a start hands over only to the process that holds the data
// folder, never to another program of the user that answers in the pet's place.
TEST(SingleInstance, AStartHandsOverOnlyToTheProcessThatHoldsTheFolder) {
    QTemporaryDir home;
    const QString folder = home.path() + "/Gorvantile";
    QDir().mkpath(folder);

    // A pet in another process: it holds the folder and answers.
    {
        SocketListener pet(folder, true);
        ASSERT_GT(pet.pid, 0);
        SingleInstance start;
        EXPECT_EQ(start.claim(folder), SingleInstance::Claim::handedOver);
    }

    // The folder is held by one process (this one, quitting), the socket answered by another.
    const auto holdFolder = [&] {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? fd : -1;
    };
    // (The listener is started first: a child made later would share the lock.)
    {
        SocketListener liar(folder, false);
        ASSERT_GT(liar.pid, 0);
        const int lock = holdFolder();
        ASSERT_GE(lock, 0);
        SingleInstance start;
        EXPECT_EQ(start.claim(folder), SingleInstance::Claim::noAnswer);
        ::close(lock);
    }
    // Once the holder lets go, the start that waited takes the folder, the liar notwithstanding.
    {
        SocketListener liar(folder, false);
        ASSERT_GT(liar.pid, 0);
        const int lock = holdFolder();
        ASSERT_GE(lock, 0);
        auto claimed = std::async(std::launch::async, [folder] {
            QEventLoop loop;  // the thread's event dispatcher, before the socket is made
            SingleInstance start;
            return start.claim(folder);
        });
        EXPECT_TRUE(liar.waitAsked()) << "the start never asked the socket";
        ::close(lock);
        EXPECT_EQ(claimed.get(), SingleInstance::Claim::first);
    }
}
