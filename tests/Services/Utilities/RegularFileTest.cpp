#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include "Services/Food/Desktop/ImageThumbnail.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/AppUpdater.h"
#include "Services/Utilities/RegularFile.h"
#include "Services/Voice/GoogleTTS.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/LiveLog.h"
#include "Services/Worker/WorkerJobFolder.h"
#include "support/FakeSpeechServer.h"
#include "support/PipeRescuer.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"

namespace {

// What can bear a file's name without being one: a named pipe no one writes to (its reader would
// wait for good) and a link to a device that never ends.
enum class Odd { fifo, zero };

const char* oddName(Odd odd) { return odd == Odd::fifo ? "una pipe" : "un collegamento a /dev/zero"; }

void putOdd(Odd odd, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (odd == Odd::fifo) ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    else ASSERT_TRUE(QFile::link("/dev/zero", path)) << path.toStdString();
}

bool stillOdd(Odd odd, const QString& path) {
    const QFileInfo info(path);
    if (odd == Odd::zero) return info.isSymLink() && info.symLinkTarget() == "/dev/zero";
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

// The helper itself: a regular file is read (only as far as asked) and copied with its mode; what
// is no regular file is neither read nor copied, and the copy never replaces what is there.
TEST(RegularFile, OnlyARegularFileIsReadOrCopied) {
    QTemporaryDir dir;
    const QString plain = writeFile(dir.filePath("appunti.txt"), "parole dell'utente");
    QFile::setPermissions(plain, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString fifo = dir.filePath("coda.txt"), zero = dir.filePath("zero.txt"), folder = dir.filePath("cartella.txt");
    putOdd(Odd::fifo, fifo);
    putOdd(Odd::zero, zero);
    QDir().mkpath(folder);
    PipeRescuer rescuer({fifo});
    struct Case {
        QString path;
        FileUtil::Kind kind;
        std::optional<QString> copyError;
    };
    const Case cases[] = {
        {plain, FileUtil::Kind::regular, std::nullopt},
        {fifo, FileUtil::Kind::other, "non è un file normale"},
        {zero, FileUtil::Kind::other, "non è un file normale"},
        {folder, FileUtil::Kind::folder, QString::fromLocal8Bit(std::strerror(EISDIR))},
        {dir.filePath("manca.txt"), FileUtil::Kind::missing, QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const RegularFile::Head head = RegularFile::head(c.path, 6);
        EXPECT_EQ(head.kind, c.kind);
        EXPECT_EQ(head.bytes.has_value(), c.kind == FileUtil::Kind::regular);
        const QString target = dir.filePath(QStringLiteral("copia-%1").arg(++n));
        EXPECT_EQ(RegularFile::copyNew(c.path, target), c.copyError);
        EXPECT_EQ(QFileInfo::exists(target), !c.copyError);
    }
    EXPECT_EQ(RegularFile::head(plain, 6).bytes, QByteArray("parole"));
    EXPECT_EQ(RegularFile::head(writeFile(dir.filePath("vuoto.txt"), ""), 6).bytes, QByteArray(""));
    QFile copy(dir.filePath("copia-1"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "parole dell'utente");
    EXPECT_EQ(copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ReadOther), QFileDevice::ExeOwner);
    // Nothing already there is replaced, not even a pipe.
    EXPECT_TRUE(RegularFile::copyNew(plain, dir.filePath("copia-1")));
    EXPECT_TRUE(RegularFile::copyNew(plain, fifo));
    EXPECT_TRUE(stillOdd(Odd::fifo, fifo));
    EXPECT_FALSE(rescuer.rescued()) << "something waited on the pipe for a writer";
}

// Every reader of the services that meets a file the user or another program can replace, with a
// pipe (no writer) or a link to an endless device in that file's place: nothing waits on the pipe
// or reads the device, the caller gets the answer it gets for a folder there (or a clear line), and
// the odd file is left as it was unless the program's own copy replaces it whole.
TEST(RegularFile, NoReaderOfTheServicesWaitsOnAPipeInAFilesPlace) {
    struct Reader {
        const char* name;
        std::function<QString(const QString& scratch)> place;  // where the odd file goes
        std::function<void(const QString& path, Odd odd, const QString& scratch)> check;
    };
    const Reader readers[] = {
        {"le impostazioni di agy",
         [](const QString&) { return QDir::homePath() + "/.gemini/settings.json"; },
         [](const QString& path, Odd odd, const QString&) {
             const auto said = AgySettings::ensureOAuthPersonal();
             ASSERT_TRUE(said);
             EXPECT_EQ(*said, path + " non è un file normale: lo lascio com'è");
             EXPECT_TRUE(stillOdd(odd, path));
         }},
        {"il registro di un lavoro",
         [](const QString& scratch) { return scratch + "/lavoro.log"; },
         [](const QString& path, Odd odd, const QString&) {
             LiveLog log(path);
             EXPECT_FALSE(log.isOpen());
             log.write("riga");
             log.close();
             EXPECT_TRUE(stillOdd(odd, path));
         }},
        {"un file dato al lavoratore",
         [](const QString& scratch) { return scratch + "/dati.csv"; },
         [](const QString& path, Odd, const QString& scratch) {
             const QString plain = writeFile(scratch + "/note.txt", "a,b");
             const QString job = scratch + "/lavoro";
             QDir().mkpath(job);
             const WorkerJobFolder folder("riassumi", std::nullopt, std::nullopt, {path, plain}, job);
             EXPECT_FALSE(QFileInfo::exists(job + "/dati.csv") || QFileInfo(job + "/dati.csv").isSymLink());
             EXPECT_TRUE(QFileInfo(job + "/note.txt").isFile());
         }},
        {"la versione installata",
         [](const QString&) { return AppMover::userInstallRoot() + "/version.json"; },
         [](const QString& path, Odd odd, const QString&) {
             EXPECT_FALSE(AppMover::installedBuild());
             EXPECT_TRUE(stillOdd(odd, path));
         }},
        {"l'archivio di un aggiornamento",
         [](const QString& scratch) { return scratch + "/tarbik-update.tar.gz"; },
         [](const QString& path, Odd, const QString&) {
             EXPECT_FALSE(AppUpdater::sha256Hex(path));
             const auto keys = AppUpdater::generateKeyPair();
             ASSERT_TRUE(keys);
             const auto signature = AppUpdater::sign("", keys->first);
             ASSERT_TRUE(signature);
             EXPECT_FALSE(AppUpdater::verifySignature(path, QString::fromLatin1(signature->toBase64()), keys->second));
         }},
        {"un'immagine data da assaggiare",
         [](const QString& scratch) { return scratch + "/foto.png"; },
         [](const QString& path, Odd, const QString&) { EXPECT_FALSE(ImageThumbnail::jpeg(path, 256)); }},
        {"una frase della voce in cache",
         [](const QString&) {
             return GoogleTTS::cacheDir() + "/" + GoogleTTS::cacheKeyFor("it-IT-x", "ciao") + ".mp3";
         },
         [](const QString& path, Odd odd, const QString&) {
             FakeSpeechServer server;
             for (const size_t asked : {1u, 2u}) {
                 const auto said = QCoro::waitFor(GoogleTTS::synthesize("ciao", "it-IT-x", "chiave", server.baseUrl()));
                 ASSERT_TRUE(said.ok());
                 EXPECT_EQ(said.mp3, QByteArray::fromBase64("SUQzBAAAAAAA"));
                 // Never cached through the odd name: the line is asked for each time.
                 EXPECT_EQ(server.requests.size(), asked);
                 EXPECT_TRUE(stillOdd(odd, path));
             }
         }},
    };
    for (const Reader& reader : readers) {
        for (const Odd odd : {Odd::fifo, Odd::zero}) {
            SCOPED_TRACE(std::string(reader.name) + ", " + oddName(odd));
            TempHome home;
            QTemporaryDir scratch;
            const QString path = reader.place(scratch.path());
            putOdd(odd, path);
            PipeRescuer rescuer({path});
            reader.check(path, odd, scratch.path());
            EXPECT_FALSE(rescuer.rescued()) << "the reader waited on the pipe for a writer";
        }
    }
}

// A release folder holding a pipe is not installed (the copy would wait on it for good), and the
// earlier state stays; a pipe where the desktop entry goes is left alone, like a folder there.
TEST(RegularFile, AReleaseWithAPipeIsNotInstalledAndAPipeIsNoDesktopEntry) {
    TempHome home;
    QTemporaryDir download;
    const QString release = download.path() + "/tarbik";
    ReleaseFixture::installFolder(release, "1.3.0", 1300, "#!/bin/sh\necho nuovo\n");
    const QString fifo = release + "/share/tarbik/coda";
    putOdd(Odd::fifo, fifo);
    const QString entry = AppMover::desktopEntryPath();
    putOdd(Odd::fifo, entry);
    PipeRescuer rescuer({fifo, entry});
    const auto refused = AppMover::installForUser(release);
    EXPECT_FALSE(refused.root);
    EXPECT_TRUE(refused.error.startsWith("La copia in ")) << refused.error.toStdString();
    const QString parent = QFileInfo(AppMover::userInstallRoot()).absolutePath();
    EXPECT_TRUE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    ASSERT_TRUE(QFile::remove(fifo));
    const auto installed = AppMover::installForUser(release);
    ASSERT_TRUE(installed.root) << installed.error.toStdString();
    EXPECT_TRUE(QFileInfo(AppMover::programOf(*installed.root)).isExecutable());
    EXPECT_TRUE(stillOdd(Odd::fifo, entry));
    EXPECT_FALSE(rescuer.rescued()) << "the install waited on a pipe";
}
