#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include "Services/Update/UpdateDownload.h"
#include "support/FakeHttpServer.h"
#include "support/ReleaseFixture.h"

namespace {

struct DownloadFixture {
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
        for (int i = 0; i < 100 && QFileInfo(f.destination).size() < 64 * 1024; ++i) QTest::qWait(20);
        ASSERT_EQ(QFileInfo(f.destination).size(), 64 * 1024);
        EXPECT_TRUE(done.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(f.destination));
}

}  // namespace
