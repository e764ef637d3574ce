#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Core/Skins/SkinPackage.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/BrainSnapshot.h"
#include "Storage/LogFiles.h"
#include "Storage/SafeArchive.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

void putFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens every pipe in `paths` at both ends for a moment: whatever waits to open one, or to read from
// one, goes on.
void releasePipes(const QStringList& paths) {
    for (const QString& p : paths) {
        struct stat st {};
        if (::stat(native(p).constData(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
        const int fd = ::open(native(p).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        std::this_thread::sleep_for(20ms);
        ::close(fd);
    }
}

// Runs `call` on a thread of its own and reports whether it came back within a few seconds. One that
// waits on a pipe is released (`release` opens the pipes it may wait on) so the test can fail instead
// of hanging; one that cannot be released (reading a device forever) ends the test program with a
// failure.
bool returnsAtOnce(const std::function<void()>& call, const std::function<void()>& release) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread runner([call, done] {
        call();
        done->set_value();
    });
    if (finished.wait_for(10s) == std::future_status::ready) {
        runner.join();
        return true;
    }
    for (int i = 0; i < 100 && finished.wait_for(50ms) != std::future_status::ready; ++i) release();
    if (finished.wait_for(5s) != std::future_status::ready) {
        std::fprintf(stderr, "FAIL: a call through the door never came back\n");
        std::_Exit(1);
    }
    runner.join();
    return false;
}

// What may stand where a file is expected. `peer` holds the other end of a pipe open for the case's
// life (a reader and a writer that never write): an open then succeeds at once, and only the look at
// what was opened can refuse it.
struct Place {
    const char* name;
    enum class Kind { pipe, pipeWithPeer, linkToZero, linkToRandom, folder } kind;
};

const Place kPlaces[] = {
    {"a pipe nobody holds", Place::Kind::pipe},
    {"a pipe held open at the other end", Place::Kind::pipeWithPeer},
    {"a link to /dev/zero", Place::Kind::linkToZero},
    {"a link to /dev/random", Place::Kind::linkToRandom},
    {"a folder", Place::Kind::folder},
};

// Makes the place at `path`; the descriptor of a peer, or -1.
int makePlace(const Place& place, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray n = native(path);
    switch (place.kind) {
    case Place::Kind::pipe: ::mkfifo(n.constData(), 0600); return -1;
    case Place::Kind::pipeWithPeer:
        ::mkfifo(n.constData(), 0600);
        return ::open(n.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    case Place::Kind::linkToZero: ::symlink("/dev/zero", n.constData()); return -1;
    case Place::Kind::linkToRandom: ::symlink("/dev/random", n.constData()); return -1;
    case Place::Kind::folder: QDir().mkpath(path); return -1;
    }
    return -1;
}

// The place is still what it was: nothing replaced it, nothing was written into it.
void expectUntouched(const Place& place, const QString& path, int peer, const std::string& what) {
    struct stat lst {};
    ASSERT_EQ(::lstat(native(path).constData(), &lst), 0) << what << ": the place is gone";
    switch (place.kind) {
    case Place::Kind::pipe:
    case Place::Kind::pipeWithPeer: {
        EXPECT_TRUE(S_ISFIFO(lst.st_mode)) << what << ": the pipe was replaced";
        if (peer >= 0) {
            char c = 0;
            EXPECT_EQ(::read(peer, &c, 1), -1) << what << ": something was written into the pipe";
        }
        break;
    }
    case Place::Kind::linkToZero:
    case Place::Kind::linkToRandom:
        EXPECT_TRUE(S_ISLNK(lst.st_mode)) << what << ": the link was replaced";
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), place.kind == Place::Kind::linkToZero ? "/dev/zero" : "/dev/random")
            << what;
        break;
    case Place::Kind::folder: EXPECT_TRUE(S_ISDIR(lst.st_mode)) << what << ": the folder was replaced"; break;
    }
}

QString expectedRefusal(const Place& place) {
    return FileUtil::refusal(place.kind == Place::Kind::folder ? FileUtil::Kind::folder : FileUtil::Kind::other);
}

}  // namespace

// Every way in through the door, met with something that is not a regular file: each call comes back
// at once, refuses it in the words the log uses, and leaves the thing as it found it. A device or a
// pipe is refused as a folder is, in the same words ("non è un file normale" for all but the folder).
TEST(FileDoor, WhatIsNotARegularFileIsRefusedAtOnceAndLeftAsItIs) {
    TempHome home;
    const QString dir = home.path() + "/posto";
    struct Opener {
        const char* name;
        // Calls the opener on `path`; false when it was not refused. `why` gets the reason it gave.
        std::function<bool(const QString& path, QString* why)> refuses;
    };
    const std::vector<Opener> openers = {
        {"readAtMost",
         [](const QString& p, QString* why) {
             const auto r = FileUtil::readAtMost(p, 1024);
             *why = r.reason;
             return !r.bytes && !r.missing;
         }},
        {"readDetailed",
         [](const QString& p, QString* why) {
             const auto r = FileUtil::readDetailed(p, 1024);
             *why = r.reason;
             return !r.bytes && !r.missing;
         }},
        {"append",
         [](const QString& p, QString* why) {
             const auto r = FileUtil::append(p, "riga\n", "# titolo\n");
             *why = r.value_or(QString());
             return r.has_value();
         }},
        {"writeAtomically",
         [](const QString& p, QString*) { return !FileUtil::writeAtomically(p, "nuovo"); }},
        {"copy from it",
         [&](const QString& p, QString* why) {
             const QString target = dir + "/copia";
             const auto r = FileUtil::copy(p, target);
             *why = r.value_or(QString());
             return r.has_value() && !QFileInfo::exists(target);
         }},
        {"copyToPrivateFile from it",
         [&](const QString& p, QString* why) {
             const QString target = dir + "/copia-privata";
             const auto r = FileUtil::copyToPrivateFile(p, target);
             *why = r.value_or(QString());
             return r.has_value() && !QFileInfo::exists(target);
         }},
        {"openRegular to read",
         [](const QString& p, QString* why) {
             const auto o = FileUtil::openRegular(p, O_RDONLY);
             if (o.fd >= 0) ::close(o.fd);
             *why = FileUtil::refusal(o.kind, o.error);
             return o.fd < 0;
         }},
        {"openRegular to write",
         [](const QString& p, QString* why) {
             const auto o = FileUtil::openRegular(p, O_WRONLY | O_APPEND);
             if (o.fd >= 0) ::close(o.fd);
             *why = FileUtil::refusal(o.kind, o.error);
             return o.fd < 0;
         }},
    };
    for (const Place& place : kPlaces) {
        for (const Opener& opener : openers) {
            const std::string what = std::string(opener.name) + " on " + place.name;
            QDir(dir).removeRecursively();
            const QString path = dir + "/nota.md";
            const int peer = makePlace(place, path);
            FileUtil::takeNotices();
            bool refused = false;
            QString why;
            EXPECT_TRUE(returnsAtOnce([&] { refused = opener.refuses(path, &why); }, [&] { releasePipes({path}); }))
                << what << " waited";
            EXPECT_TRUE(refused) << what;
            if (!why.isEmpty()) EXPECT_EQ(why, expectedRefusal(place)) << what;
            expectUntouched(place, path, peer, what);
            if (peer >= 0) ::close(peer);
            FileUtil::release(path);
        }
    }
}

// The openers of the lower floors that meet a file someone else can replace, each given a pipe (and
// a device) in that file's place: they come back at once and leave it there.
TEST(FileDoor, TheOpenersOfTheLowerFloorsNeverWaitOnAPipeOrADevice) {
    TempHome home;
    struct Case {
        const char* name;
        QString (*path)(const QString& home);
        std::function<void(const QString& path)> drive;
    };
    const std::vector<Case> cases = {
        {"the session's user-dirs.dirs",
         [](const QString& h) { return h + "/config/user-dirs.dirs"; },
         [&](const QString&) { EXPECT_EQ(Paths::documentsDir(), home.path() + "/Documents/Tarbik"); }},
        {"a log",
         [](const QString& h) { return h + "/data/Gorvantile/zero-logs/zero-2026-01-01.log"; },
         [](const QString& p) { LogFiles::append(p, "[00:00:00.000] [zero] riga\n"); }},
        {"a capped log",
         [](const QString& h) { return h + "/data/Gorvantile/ambient-debug.log"; },
         [](const QString& p) { LogFiles::appendCapped(p, "tick\n", 4096); }},
        {"a snapshot's manifest",
         [](const QString& h) { return h + "/data/Gorvantile/brain-backups/2026-01-01_00-00-00/manifest.json"; },
         [](const QString&) { (void)BrainSnapshot::list(); }},
        {"a skin archive",
         [](const QString& h) { return h + "/Scaricati/skin.zip"; },
         [](const QString& p) { EXPECT_FALSE(SafeArchive::declaredTotal(p, SafeArchive::Format::zip)); }},
        {"a skin frame",
         [](const QString& h) { return h + "/skin/actions/walk/1.png"; },
         [](const QString& p) {
             QFile f;
             QString why;
             EXPECT_FALSE(SkinPackage::openFrameFile(p, f, &why));
             EXPECT_EQ(why, "non è un file normale");
         }},
    };
    for (const Case& c : cases) {
        for (const Place& place : kPlaces) {
            if (place.kind == Place::Kind::folder || place.kind == Place::Kind::linkToRandom) continue;
            const std::string what = std::string(c.name) + " as " + place.name;
            const QString path = c.path(home.path());
            QFile::remove(path);
            const int peer = makePlace(place, path);
            EXPECT_TRUE(returnsAtOnce([&] { c.drive(path); }, [&] { releasePipes({path}); })) << what << " waited";
            expectUntouched(place, path, peer, what);
            if (peer >= 0) ::close(peer);
            QFile::remove(path);
            FileUtil::release(path);
        }
    }
}

// A regular file goes through whole, and no further than asked: a foreign file is read up to its
// ceiling and never held, set aside or noted; an append makes a missing file with its header first.
TEST(FileDoor, ARegularFileIsReadNoFurtherThanAskedAndAppendedTo) {
    TempHome home;
    const QString path = home.path() + "/Documents/Tarbik/note.md";
    FileUtil::takeNotices();

    EXPECT_TRUE(FileUtil::readAtMost(path, 10).missing);
    ASSERT_FALSE(FileUtil::append(path, "- uno\n", "# Note\n\n"));
    ASSERT_FALSE(FileUtil::append(path, "- due\n", "# Note\n\n"));
    EXPECT_EQ(contents(path), "# Note\n\n- uno\n- due\n");

    const qint64 size = contents(path).size();
    const auto exact = FileUtil::readAtMost(path, size);
    ASSERT_TRUE(exact.bytes);
    EXPECT_EQ(*exact.bytes, contents(path));
    const auto over = FileUtil::readAtMost(path, size - 1);
    EXPECT_FALSE(over.bytes);
    EXPECT_TRUE(over.tooLarge);
    EXPECT_TRUE(QFileInfo(path).isFile()) << "a foreign file over the ceiling is not moved";
    EXPECT_FALSE(FileUtil::isHeld(path));
    EXPECT_TRUE(FileUtil::takeNotices().empty());

    // A copy never replaces what is there, and one into a private folder is the user's alone.
    const QString inData = Paths::dataDir() + "/note-copia.md";
    ASSERT_FALSE(FileUtil::copy(path, inData));
    EXPECT_EQ(contents(inData), contents(path));
    EXPECT_EQ(QFileInfo(inData).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    putFile(home.path() + "/altro.md", "altro");
    EXPECT_TRUE(FileUtil::copy(home.path() + "/altro.md", inData));
    EXPECT_EQ(contents(inData), contents(path));
}

// A file that becomes a pipe between the look and the open, over and over: every call through the
// door comes back, and gives either the file's bytes or a refusal, never half of something else.
TEST(FileDoor, AFileReplacedByAPipeBetweenLookAndOpenIsNeverWaitedOn) {
    TempHome home;
    const QString dir = home.path() + "/scambio";
    QDir().mkpath(dir);
    const QString path = dir + "/nota.md";
    putFile(path, "testo");
    std::atomic<bool> stop{false};
    // Every pipe that ever had the name keeps a name of its own, so a call caught on one can be freed.
    QStringList pipes;
    std::mutex pipesLock;
    std::thread swapper([&] {
        for (int i = 0; !stop.load(); ++i) {
            const QString pipe = dir + QStringLiteral("/tubo-%1").arg(i);
            ::mkfifo(native(pipe).constData(), 0600);
            {
                std::lock_guard lock(pipesLock);
                pipes << pipe;
            }
            const QString tmp = dir + "/tmp-link";
            ::unlink(native(tmp).constData());
            ::link(native(pipe).constData(), native(tmp).constData());
            ::rename(native(tmp).constData(), native(path).constData());
            const QString file = dir + "/tmp-file";
            putFile(file, "testo");
            ::rename(native(file).constData(), native(path).constData());
        }
    });
    int read = 0, refused = 0;
    const bool back = returnsAtOnce(
        [&] {
            for (int i = 0; i < 3000; ++i) {
                const auto r = FileUtil::readAtMost(path, 1024);
                if (r.bytes) {
                    ++read;
                    EXPECT_TRUE(r.bytes->startsWith("testo"));
                } else if (!r.missing) {
                    ++refused;
                }
                (void)FileUtil::append(path, "+");
            }
        },
        [&] {
            std::lock_guard lock(pipesLock);
            releasePipes(pipes);
        });
    stop = true;
    swapper.join();
    EXPECT_TRUE(back) << "a call waited on a pipe that took the file's name";
    EXPECT_GT(read + refused, 0);
    FileUtil::release(path);
}
