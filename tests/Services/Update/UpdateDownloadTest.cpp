#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "Services/Update/UpdateDownload.h"
#include "support/FakeHttpServer.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"

namespace {

struct DownloadFixture {
    // A download notes its file in the program's data folder: a private one.
    TempHome home;
    QTemporaryDir dir;
    FakeHttpServer server;
    QString destination = dir.path() + "/tarbik-update-prova.tar.gz";

    UpdateDownload::Options options(qint64 expected) const {
        UpdateDownload::Options o;
        o.url = QUrl(server.baseUrl() + "/a.tar.gz");
        o.destination = destination;
        o.expectedSize = expected;
        o.userAgent = "Tarbik/prova";
        return o;
    }
    static std::optional<UpdateDownload::Result> run(UpdateDownload& download) {
        QSignalSpy done(&download, &UpdateDownload::finished);
        download.start();
        if (!done.wait(10'000)) return std::nullopt;
        return done.first().first().value<UpdateDownload::Result>();
    }
};

TEST(UpdateDownload, TheAnswerLandsInTheFileAsItArrives) {
    DownloadFixture f;
    FakeHttpServer::Response r{200, "inizio-", "application/gzip"};
    r.pieces = {QByteArray(300 * 1024, 'a'), QByteArray(300 * 1024, 'b'), "-fine"};
    r.pieceDelayMs = 20;
    f.server.setHandler([&](const FakeHttpServer::Request&) { return r; });
    const QByteArray whole = r.body + r.pieces[0] + r.pieces[1] + r.pieces[2];
    UpdateDownload download(f.options(whole.size()));
    const auto result = DownloadFixture::run(download);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, UpdateDownload::Result::Kind::done);
    EXPECT_EQ(result->received, whole.size());
    QFile file(f.destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), whole);
    EXPECT_EQ(f.server.requests().at(0).headers.value("user-agent"), "Tarbik/prova");
}

// A file already at the destination was not made by this download: it is never written over nor
// removed, and no request goes out.
TEST(UpdateDownload, AnExistingFileIsNeverOverwritten) {
    DownloadFixture f;
    ReleaseFixture::writeFile(f.destination, "di qualcun altro");
    f.server.setHandler([](const FakeHttpServer::Request&) { return FakeHttpServer::Response{200, "nuovo"}; });
    UpdateDownload download(f.options(5));
    const auto result = DownloadFixture::run(download);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, UpdateDownload::Result::Kind::cannotWrite);
    QFile file(f.destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "di qualcun altro");
    EXPECT_TRUE(f.server.requests().empty());
}

// Quitting in the middle of a download leaves no half file behind and nothing to deliver.
TEST(UpdateDownload, EndingMidwayDeletesTheFile) {
    DownloadFixture f;
    FakeHttpServer::Response r{200, QByteArray(64 * 1024, 'a'), "application/gzip"};
    r.pieces = {"b"};
    r.pieceDelayMs = 5'000;
    f.server.setHandler([&](const FakeHttpServer::Request&) { return r; });
    {
        UpdateDownload download(f.options(64 * 1024 + 1));
        QSignalSpy done(&download, &UpdateDownload::finished);
        download.start();
        // Well within the five seconds the second piece waits.
        for (int i = 0; i < 200 && QFileInfo(f.destination).size() < 64 * 1024; ++i) QTest::qWait(20);
        ASSERT_EQ(QFileInfo(f.destination).size(), 64 * 1024);
        EXPECT_TRUE(done.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(f.destination));
}

// Another program holds `paths` open, without a lock, for as long as it lives.
struct OpenElsewhere {
    QProcess holder;
    explicit OpenElsewhere(const QStringList& paths) {
        QString script = "exec";
        for (int i = 0; i < paths.size(); ++i) script += QString(" %1<\"$%2\"").arg(i + 3).arg(i + 1);
        // "exec 3<… 4<…" opens the files in the shell, and sleep, which it becomes, keeps them.
        holder.start("/bin/sh", QStringList{"-c", script + "; echo pronto; exec sleep 60"} << "sh" << paths);
    }
    bool ready() {
        return holder.waitForStarted() && holder.waitForReadyRead(10'000) && holder.readAll().startsWith("pronto");
    }
    ~OpenElsewhere() {
        holder.kill();
        holder.waitForFinished();
    }
};

// At start only the archives the program recorded as its own downloads go, and only when nothing
// holds them: not one another process has open (with or without a lock), not another copy's
// download under way, not a finished one still being checked, not a file of the same name it did not
// make, not a link, a folder or a name of another shape.
TEST(UpdateDownload, AtStartOnlyItsOwnUnheldArchivesAreRemoved) {
    TempHome home;
    QTemporaryDir dir;
    const QString name = "tarbik-update-0A1B2C3D-0000-4000-8000-00000000000%1.tar.gz";
    const QString stale = dir.path() + "/" + name.arg(1), held = dir.path() + "/" + name.arg(2);
    const QString link = dir.path() + "/" + name.arg(3), folder = dir.path() + "/" + name.arg(4);
    const QString opened = dir.path() + "/" + name.arg(6), strangerOpen = dir.path() + "/" + name.arg(7);
    const QString stranger = dir.path() + "/" + name.arg(8), replaced = dir.path() + "/" + name.arg(9);
    const QString other = dir.path() + "/tarbik-update-appunti.tar.gz";
    const QString outside = dir.path() + "/fuori.txt";
    for (const QString& path : {stale, held, opened, strangerOpen, stranger, replaced, other, outside})
        ReleaseFixture::writeFile(path, "x");
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(QDir().mkpath(folder));
    // What downloads of the program made; the last one's name now belongs to another file.
    for (const QString& path : {stale, held, opened, replaced, link, folder}) UpdateDownload::recordArchive(path);
    // Made while the first still exists, so it cannot take over its inode.
    ReleaseFixture::writeFile(replaced + ".nuovo", "di un altro");
    ASSERT_EQ(::rename(QFile::encodeName(replaced + ".nuovo").constData(), QFile::encodeName(replaced).constData()), 0);
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    auto holder = std::make_unique<OpenElsewhere>(QStringList{opened, strangerOpen});
    ASSERT_TRUE(holder->ready());

    EXPECT_EQ(UpdateDownload::removeLeftovers(dir.path()), QStringList{stale});
    for (const QString& path : {held, opened, strangerOpen, stranger, replaced, other, outside, link, folder})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ::close(lock);
    holder.reset();
    EXPECT_EQ(UpdateDownload::removeLeftovers(dir.path()), (QStringList{held, opened}));
    // Whatever the record never listed, or no longer lists, stays for good.
    EXPECT_TRUE(UpdateDownload::removeLeftovers(dir.path()).isEmpty());
    for (const QString& path : {strangerOpen, stranger, replaced, other, outside, link, folder})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    // A finished download stays locked for as long as its result keeps the lock.
    DownloadFixture f;
    f.destination = dir.path() + "/" + name.arg(5);
    f.server.setHandler([](const FakeHttpServer::Request&) { return FakeHttpServer::Response{200, "12345"}; });
    UpdateDownload download(f.options(5));
    auto result = DownloadFixture::run(download);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->kind, UpdateDownload::Result::Kind::done);
    EXPECT_TRUE(UpdateDownload::removeLeftovers(dir.path()).isEmpty());
    result->lock.reset();
    // A child another thread forks inherits the descriptor until it runs its program, so the lock
    // can outlive ours by a moment on a busy machine; the archive goes as soon as nothing holds it.
    QStringList removed;
    for (int i = 0; i < 250 && removed.isEmpty(); ++i) {
        removed = UpdateDownload::removeLeftovers(dir.path());
        if (removed.isEmpty()) QTest::qWait(20);
    }
    EXPECT_EQ(removed, QStringList{f.destination});
    EXPECT_TRUE(UpdateDownload::isArchiveName(QFileInfo(QDir::tempPath() + "/" + UpdateDownload::archiveName()).fileName()));
}

}  // namespace
