#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stop_token>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtEndian>
#include <QtConcurrent/QtConcurrentRun>

#include "Services/Audio/AudioPrep.h"
#include "support/NonRegularFiles.h"
#include "support/PipeRescuer.h"
#include "support/PrivateTmp.h"
#include "support/TempHome.h"

namespace {

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// Two seconds of a 440 Hz tone, stereo 44.1 kHz 16-bit.
QByteArray toneWav() {
    const int rate = 44100, channels = 2, frames = rate * 2;
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        const auto s = qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        for (int c = 0; c < channels; ++c) pcm.append(reinterpret_cast<const char*>(&s), 2);
    }
    QByteArray wav("RIFF");
    auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    u32(16); u16(1); u16(channels); u32(rate); u32(rate * channels * 2); u16(channels * 2); u16(16);
    wav += "data";
    u32(pcm.size());
    return wav + pcm;
}

QStringList leftovers() { return QDir(QDir::tempPath()).entryList({"tarbik-stt-*"}); }

QString copyModeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
    return QString::number(st.st_mode & 07777, 8);
}

QString executable(const QTemporaryDir& dir, const QString& name, const QByteArray& script) {
    const QString path = write(dir, name, script);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The umask most desktops run with: it leaves what a program makes readable by everyone.
class OpenUmask {
public:
    OpenUmask() : old_(::umask(022)) {}
    ~OpenUmask() { ::umask(old_); }

private:
    mode_t old_;
};

}  // namespace

TEST(AudioPrep, MimeTypesByExtension) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"wav", "audio/wav"}, {"MP3", "audio/mp3"}, {"m4a", "audio/mp4"}, {"mp4", "audio/mp4"}, {"aac", "audio/aac"},
        {"flac", "audio/flac"}, {"OGG", "audio/ogg"}, {"aif", "audio/aiff"}, {"opus", "audio/wav"}, {"", "audio/wav"}};
    for (const auto& [ext, mime] : cases) EXPECT_EQ(AudioPrep::mimeForExtension(ext), mime) << ext.toStdString();
}

TEST(AudioPrep, TranscodesOrFallsBackWithinTheCap) {
    if (!QFile::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    QTemporaryDir dir;
    TempHome home;
    PrivateTmp privateTmp;
    const QStringList before = leftovers();
    const auto tone = QCoro::waitFor(AudioPrep::prepareForInline(write(dir, "voce.wav", toneWav())));
    ASSERT_EQ(tone.kind, AudioPrep::Prepared::Kind::inlineData);
    EXPECT_EQ(tone.mimeType, "audio/mp4");
    EXPECT_LT(tone.data.size(), 40000);  // 2 s at 48 kbit/s, far below the 350 kB input
    EXPECT_TRUE(tone.data.mid(4, 4) == "ftyp");
    EXPECT_EQ(leftovers(), before);

    // Not audio at all: sent untouched with the type its name gives.
    const auto text = QCoro::waitFor(AudioPrep::prepareForInline(write(dir, "finto.mp3", "solo testo")));
    EXPECT_EQ(text.kind, AudioPrep::Prepared::Kind::inlineData);
    EXPECT_EQ(text.mimeType, "audio/mp3");
    EXPECT_EQ(text.data, "solo testo");

    const auto missing = QCoro::waitFor(AudioPrep::prepareForInline(dir.filePath("manca.wav")));
    EXPECT_EQ(missing.kind, AudioPrep::Prepared::Kind::unreadable);
    EXPECT_EQ(leftovers(), before);
    EXPECT_TRUE(QDir(AudioPrep::copiesFolder()).isEmpty());
}

TEST(AudioPrep, TheCapIsExactAndBigFilesAreNotLoaded) {
    QTemporaryDir dir;
    const QString exact = write(dir, "a.ogg", QByteArray(AudioPrep::inlineCap, 'a'));
    EXPECT_EQ(AudioPrep::readCapped(exact, "audio/ogg").kind, AudioPrep::Prepared::Kind::inlineData);
    const QString over = write(dir, "b.ogg", QByteArray(AudioPrep::inlineCap + 1, 'b'));
    const auto big = AudioPrep::readCapped(over, "audio/ogg");
    EXPECT_EQ(big.kind, AudioPrep::Prepared::Kind::tooLarge);
    EXPECT_EQ(big.megabytes, 15);
    EXPECT_TRUE(big.data.isEmpty());
}

// A pipe, a folder, a socket or a device named like a recording is neither read nor handed to the
// converter, and no one waits on the pipe for a writer.
TEST(AudioPrep, OnlyARegularFileIsReadOrConverted) {
    QTemporaryDir dir;
    TempHome home;
    const NonRegularFiles odd(dir.path());
    const QString ran = dir.filePath("ran");
    const QString ffmpeg = executable(dir, "ffmpeg", "#!/bin/sh\nfor out; do :; done\n: >" + ran.toUtf8() +
                                                         "\nprintf x >\"$out\"\n");
    PipeRescuer rescuer({odd.fifo});
    for (const QString& path : odd.all()) {
        const auto read = QtConcurrent::run([path] { return AudioPrep::readCapped(path, "audio/wav"); }).result();
        EXPECT_EQ(read.kind, AudioPrep::Prepared::Kind::notRegular) << path.toStdString();
        const auto prepared =
            QtConcurrent::run([path] { return QCoro::waitFor(AudioPrep::prepareForInline(path)); }).result();
        EXPECT_EQ(prepared.kind, AudioPrep::Prepared::Kind::notRegular) << path.toStdString();
        EXPECT_TRUE(prepared.data.isEmpty()) << path.toStdString();
        EXPECT_TRUE(QCoro::waitFor(AudioPrep::transcodeToMono16kAAC(path, ffmpeg)).isEmpty()) << path.toStdString();
        EXPECT_FALSE(QFile::exists(ran)) << path.toStdString();
    }
    EXPECT_FALSE(rescuer.rescued()) << "something waited on the pipe for a writer";
    EXPECT_TRUE(QDir(AudioPrep::copiesFolder()).isEmpty());
}

// The converter reads the very file that was looked at: a recording swapped for a pipe once the
// conversion began is still the recording to it.
TEST(AudioPrep, TheConverterReadsTheFileLookedAtNotTheName) {
    QTemporaryDir dir;
    TempHome home;
    const QString input = write(dir, "voce.wav", "le parole dell'utente");
    const QString ffmpeg = executable(dir, "ffmpeg",
                                      "#!/bin/sh\nfor out; do :; done\n"
                                      "while [ \"$1\" != -i ]; do shift; done\nin=\"${2#file:}\"\n"
                                      "rm \"" + input.toUtf8() + "\" && mkfifo \"" + input.toUtf8() + "\"\n"
                                      "[ -f \"$in\" ] && cat \"$in\" >\"$out\"\n");
    PipeRescuer rescuer({input});
    const QString copy = QCoro::waitFor(AudioPrep::transcodeToMono16kAAC(input, ffmpeg));
    ASSERT_FALSE(copy.isEmpty());
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "le parole dell'utente");
    EXPECT_TRUE(QFileInfo(input).exists() && !QFileInfo(input).isFile());
    EXPECT_FALSE(rescuer.rescued());
    AudioPrep::removeCopy(copy);
}

TEST(AudioPrep, AConverterThatHangsIsStopped) {
    QTemporaryDir dir;
    const QString fake = write(dir, "ffmpeg", "#!/bin/sh\nsleep 30 &\nsleep 30\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString input = write(dir, "lungo.wav", toneWav());
    TempHome home;
    PrivateTmp privateTmp;
    const QStringList before = leftovers();
    EXPECT_TRUE(QCoro::waitFor(AudioPrep::transcodeToMono16kAAC(input, fake, 300)).isEmpty());
    EXPECT_EQ(leftovers(), before);
    EXPECT_TRUE(QDir(AudioPrep::copiesFolder()).isEmpty());
}

// The copy of a recording is the user's alone before ffmpeg writes a byte of it, under the usual
// open umask: in a folder only the user can enter, as a file only the user can read. A copies
// folder found open to others is closed first. Then the real ffmpeg writes it, and it stays so.
TEST(AudioPrep, TheCopyOfARecordingIsTheUsersAloneFromItsCreation) {
    QTemporaryDir dir;
    TempHome home;
    PrivateTmp privateTmp;
    OpenUmask umask;
    const QString folder = home.path() + "/cache/Tarbik/audio";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    ASSERT_EQ(copyModeOf(folder), "755");
    const bool real = QFile::exists("/usr/bin/ffmpeg");
    // What the converter finds when it starts, then the real one (or one byte when there is none).
    const QString seen = dir.filePath("seen");
    const QString ffmpeg = executable(dir, "ffmpeg",
                                      "#!/bin/sh\nfor out; do :; done\n"
                                      "{ stat -c %a \"$(dirname \"$out\")\"; stat -c '%a %s' \"$out\"; } >" +
                                          seen.toUtf8() + "\n" +
                                          (real ? QByteArray("exec /usr/bin/ffmpeg \"$@\"\n")
                                                : QByteArray("printf x >\"$out\"\n")));
    const QString copy = QCoro::waitFor(AudioPrep::transcodeToMono16kAAC(write(dir, "voce.wav", toneWav()), ffmpeg));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_TRUE(AudioPrep::isCopyName(QFileInfo(copy).fileName())) << copy.toStdString();
    QFile f(seen);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "700\n600 0\n");
    EXPECT_EQ(copyModeOf(copy), "600");
    EXPECT_GT(QFileInfo(copy).size(), 0);
    if (real) {
        QFile c(copy);
        ASSERT_TRUE(c.open(QIODevice::ReadOnly));
        EXPECT_EQ(c.read(8).mid(4), "ftyp");
    }
    EXPECT_EQ(copyModeOf(folder), "700");
    EXPECT_TRUE(leftovers().isEmpty());
    AudioPrep::removeCopy(copy);
    EXPECT_FALSE(QFile::exists(copy));
}

// What a conversion stopped by a kill left is removed at the next start; a copy another running pet
// holds, a copy this one holds, a file of another name and a link are left alone.
TEST(AudioPrep, ACopyLeftByAStoppedConversionIsRemovedButNotOneInUse) {
    QTemporaryDir dir;
    TempHome home;
    EXPECT_TRUE(AudioPrep::removeLeftovers().isEmpty());  // no folder yet: none is made to be swept
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/cache/Tarbik/audio"));
    const QString folder = AudioPrep::copiesFolder();
    ASSERT_FALSE(folder.isEmpty());
    const auto name = [](const char* uuid) { return QStringLiteral("tarbik-stt-%1.m4a").arg(uuid); };
    const auto put = [&](const QString& n) {
        QFile f(folder + "/" + n);
        f.open(QIODevice::WriteOnly);
        f.write("parole dell'utente");
        return f.fileName();
    };
    const QString stale = put(name("0F5D6E4A-1B2C-4D3E-8F90-A1B2C3D4E5F6"));
    const QString otherPets = put(name("11111111-2222-4333-8444-555555555555"));
    const QString mine = put("appunti.m4a");
    const QString lower = put(name("0f5d6e4a-1b2c-4d3e-8f90-a1b2c3d4e5f6"));
    const QString outside = write(dir, "fuori.m4a", "non mio");
    const QString link = folder + "/" + name("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
    ASSERT_TRUE(QFile::link(outside, link));
    // Another pet at work on its copy holds it locked.
    QProcess holder;
    holder.start("/bin/sh", {"-c", "exec 9<\"$0\"; /usr/bin/flock 9; echo preso; exec sleep 60", otherPets});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // This pet's own copy, being converted.
    const QString ffmpeg = executable(dir, "ffmpeg", "#!/bin/sh\nfor out; do :; done\nprintf x >\"$out\"\n");
    const QString held = QCoro::waitFor(AudioPrep::transcodeToMono16kAAC(write(dir, "voce.wav", toneWav()), ffmpeg));
    ASSERT_FALSE(held.isEmpty());

    EXPECT_EQ(AudioPrep::removeLeftovers(), QStringList{stale});
    EXPECT_FALSE(QFile::exists(stale));
    for (const QString& kept : {otherPets, mine, lower, held}) EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(outside));

    // Once the other pet is gone, its copy is a leftover too.
    holder.kill();
    holder.waitForFinished(10000);
    EXPECT_EQ(AudioPrep::removeLeftovers(), QStringList{otherPets});
    AudioPrep::removeCopy(held);
    EXPECT_FALSE(QFile::exists(held));
}

// Copies an older version left in the shared temporary folder, readable by others, go too: only
// this user's, named as its copies, and none a process still has open (an older pet converting).
TEST(AudioPrep, CopiesAnOlderVersionLeftInTheTemporaryFolderAreRemovedUnlessInUse) {
    PrivateTmp tmp;
    const auto put = [&](const QString& n) {
        QFile f(tmp.path() + "/" + n);
        f.open(QIODevice::WriteOnly);
        f.write("parole dell'utente");
        return f.fileName();
    };
    const QString left = put("tarbik-stt-0F5D6E4A-1B2C-4D3E-8F90-A1B2C3D4E5F6.m4a");
    const QString open = put("tarbik-stt-11111111-2222-4333-8444-555555555555.m4a");
    const QString other = put("tarbik-stt-appunti.m4a");
    const QString foreign = put("tarbik-stt-22222222-3333-4444-8555-666666666666.m4a");
    const bool root = ::getuid() == 0;
    if (root) ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    QProcess older;
    older.start("/bin/sh", {"-c", "exec 9<\"$0\"; echo aperto; exec sleep 60", open});
    ASSERT_TRUE(older.waitForReadyRead(10000));

    EXPECT_EQ(AudioPrep::removeOlderVersionCopies(tmp.path()), QStringList{left});
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(open));
    EXPECT_TRUE(QFile::exists(other));
    if (root) EXPECT_TRUE(QFile::exists(foreign));

    older.kill();
    older.waitForFinished(10000);
    EXPECT_TRUE(AudioPrep::removeOlderVersionCopies(tmp.path()).contains(open));
}

// The start hands the sweep to a worker thread: while another copy of the program holds the copies'
// folder (a sweep or a new copy of its own under way) the call has returned and nothing is gone; once
// the folder is free the sweep ends with its usual rules.
TEST(AudioPrep, TheSweepAtTheStartNeverHoldsTheCaller) {
    TempHome home;
    PrivateTmp tmp;
    const QString folder = AudioPrep::copiesFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString stale = folder + "/tarbik-stt-0F5D6E4A-1B2C-4D3E-8F90-A1B2C3D4E5F6.m4a";
    const QString older = tmp.path() + "/tarbik-stt-11111111-2222-4333-8444-555555555555.m4a";
    for (const QString& path : {stale, older}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("parole dell'utente");
    }
    const int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    QFuture<QStringList> sweep = AudioPrep::removeLeftoversInBackground(tmp.path());
    EXPECT_FALSE(sweep.isFinished());
    EXPECT_TRUE(QFile::exists(stale));

    ::close(held);
    EXPECT_EQ(sweep.result(), (QStringList{stale, older}));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(QFile::exists(older));
}

// At quit the sweeps stop: one walking a crowded temporary folder ends at its next entry and leaves
// the rest for the next start.
TEST(AudioPrep, ASweepOfACrowdedFolderEndsAtTheNextEntryOnceStopped) {
    PrivateTmp tmp;
    // This user's copies: each is looked for among every process's open files before it goes, so
    // the sweep is still at work once the first one is gone.
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        QFile f(tmp.path() + QStringLiteral("/tarbik-stt-%1.m4a").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray native = QFile::encodeName(tmp.path());
    const auto changed = [&native] {
        struct stat st {};
        ::stat(native.constData(), &st);
        return std::make_pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    };
    const auto filled = changed();

    std::stop_source stop;
    QFuture<QStringList> sweep = QtConcurrent::run(
        [path = tmp.path(), token = stop.get_token()] { return AudioPrep::removeOlderVersionCopies(path, token); });
    while (changed() == filled && !sweep.isFinished()) QThread::yieldCurrentThread();
    stop.request_stop();
    const QStringList removed = sweep.result();
    const int left = int(QDir(tmp.path()).entryList(QDir::Files).size());
    EXPECT_FALSE(removed.isEmpty());
    EXPECT_GT(left, 0) << "the sweep went on to the end";
    EXPECT_EQ(removed.size() + left, count);
}

// The sweeps the start left running end when the program quits, also while another pet holds the
// copies' folder: the wait for it gives up, the temporary folder is not begun, and every copy stays
// for the next start. A sweep begun after that runs in full.
TEST(AudioPrep, StoppingTheBackgroundSweepEndsItsWaitForAHeldFolder) {
    TempHome home;
    PrivateTmp tmp;
    const QString folder = AudioPrep::copiesFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString stale = folder + "/tarbik-stt-0F5D6E4A-1B2C-4D3E-8F90-A1B2C3D4E5F6.m4a";
    const QString older = tmp.path() + "/tarbik-stt-11111111-2222-4333-8444-555555555555.m4a";
    for (const QString& path : {stale, older}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    QFuture<QStringList> sweep = AudioPrep::removeLeftoversInBackground(tmp.path());
    AudioPrep::stopBackgroundSweeps();
    // A sweep that did not hear the stop would wait for the folder for good.
    QDeadlineTimer limit(60'000);
    while (!sweep.isFinished() && !limit.hasExpired()) QThread::msleep(10);
    ASSERT_TRUE(sweep.isFinished()) << "the sweep still waits for the held folder";
    EXPECT_TRUE(sweep.result().isEmpty());
    EXPECT_TRUE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(older));

    ::close(held);
    EXPECT_EQ(AudioPrep::removeLeftoversInBackground(tmp.path()).result(), (QStringList{stale, older}));
}

// Another process of the user holding the copies' folder (a second pet sweeping countless
// leftovers, or any program that took it and never lets go) never holds the main thread: the call
// returns at once and timers keep firing while the conversion waits. Once the folder is free the
// conversion goes on; the program's quit ends the wait; and a wait has its bound, after which the
// recording goes untouched. No copy is left behind on either path.
TEST(AudioPrep, AFolderAnotherProcessHoldsNeverHoldsTheMainThread) {
    QTemporaryDir dir;
    TempHome home;
    const QString folder = AudioPrep::copiesFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString input = write(dir, "voce.wav", "le parole dell'utente");
    const QString ffmpeg = executable(dir, "ffmpeg", "#!/bin/sh\nfor out; do :; done\nprintf x >\"$out\"\n");
    enum class End { letGo, quit, bound };
    for (const End end : {End::letGo, End::quit, End::bound}) {
        SCOPED_TRACE(int(end));
        // What the start's sweep takes: the folder, exclusively.
        QProcess holder;
        holder.start("/bin/sh", {"-c", "exec 9<\"$0\"; /usr/bin/flock -x 9; echo preso; exec sleep 300", folder});
        ASSERT_TRUE(holder.waitForReadyRead(10000));

        QCoro::Task<QString> transcription =
            AudioPrep::transcodeToMono16kAAC(input, ffmpeg, AudioPrep::transcodeTimeoutMs,
                                             end == End::bound ? 300 : AudioPrep::copiesFolderWaitMs);
        EXPECT_FALSE(transcription.isReady());
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(5);
        QDeadlineTimer limit(60'000);
        while (ticks < 5 && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_GE(ticks, 5) << "the main thread stopped while the folder was held";
        EXPECT_TRUE(QDir(folder).isEmpty());

        if (end == End::letGo) {
            holder.kill();
            holder.waitForFinished(10000);
        } else if (end == End::quit) {
            AudioPrep::stopBackgroundSweeps();
        }
        const QString copy = QCoro::waitFor(std::move(transcription));
        EXPECT_EQ(copy.isEmpty(), end != End::letGo) << copy.toStdString();
        if (end == End::letGo) {
            EXPECT_EQ(QFileInfo(copy).size(), 1);
            AudioPrep::removeCopy(copy);
        } else {
            EXPECT_EQ(holder.state(), QProcess::Running) << "the wait ended only because the folder was let go";
        }
        EXPECT_TRUE(QDir(folder).isEmpty());
        holder.kill();
        holder.waitForFinished(10000);
    }
}
