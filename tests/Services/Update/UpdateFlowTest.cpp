#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include "ProgramPaths.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/AppUpdater.h"
#include "Services/Update/UpdateController.h"
#include "support/FakeHttpServer.h"
#include "support/PrivateTmp.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"

namespace {

// A controller on a private home whose running copy is an install folder the test owns, talking
// to a loopback update server in developer mode. Downloads land in a temporary folder of its own:
// other tests download at the same time, and no download may be left behind.
struct UpdateFlowFixture {
    PrivateTmp tmp;
    TempHome home;
    QTemporaryDir work;
    FakeHttpServer server;
    ReleaseFixture release;
    UpdateController controller{home.defaults()};
    QStringList messages;
    QStringList confirmations;
    std::vector<UpdateManifest> announced;
    std::optional<QString> relaunched;
    QByteArray manifest;
    int manifestStatus = 200;
    QByteArray archiveBytes;
    // Whole answers for the hostile cases, in place of the two above.
    std::optional<FakeHttpServer::Response> manifestAnswer, archiveAnswer;
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QString root;

    UpdateFlowFixture() {
        root = work.path() + "/opt/tarbik";
        ReleaseFixture::installFolder(root, "1.2.0", 1200, "#!/bin/sh\n");
        home.defaults().setBool("debugUnlock", true);
        home.defaults().setString("update.manifestURL", server.baseUrl() + "/latest.json");
        home.defaults().setString("update.testPublicKey", QString::fromLatin1(release.keys.second.toHex()));
        server.setHandler([this](const FakeHttpServer::Request& r) {
            if (r.path == "/latest.json") return manifestAnswer.value_or(FakeHttpServer::Response{manifestStatus, manifest});
            if (r.path == "/tarbik-1.3.0.tar.gz")
                return archiveAnswer.value_or(FakeHttpServer::Response{200, archiveBytes, "application/gzip"});
            return FakeHttpServer::Response{404, "no"};
        });
        controller.location = [] { return UpdateController::Location::updatable; };
        controller.currentBuild = [] { return qint64(1200); };
        controller.currentChannel = [] { return QString("stable"); };
        controller.currentShortVersion = [] { return std::optional<QString>("1.2.0"); };
        controller.installContext = [this] {
            UpdateController::InstallContext ctx = controller.runningContext();
            ctx.installRoot = root;
            ctx.identifier = AppVersion::kIdentifier;
            return ctx;
        };
        controller.now = [this] { return clock; };
        controller.hooks.onMessage = [this](const QString& m) { messages << m; };
        controller.hooks.onAvailable = [this](const UpdateManifest& m) { announced.push_back(m); };
        controller.hooks.confirm = [this](const QString& message, const QString& informative) {
            confirmations << message + " | " + informative;
            return true;
        };
        controller.hooks.alert = [this](const QString& m, const QString& i) { messages << m + " | " + i; };
        controller.hooks.relaunch = [this](const QString& r) { relaunched = r; };
    }
    void checkAndWait(bool manual) {
        QSignalSpy done(&controller, &UpdateController::checkFinished);
        controller.check(manual);
        ASSERT_TRUE(done.wait(10'000));
    }
    double lastCheck() { return home.defaults().doubleValue("update.lastCheck", 0); }
    int requestsFor(const QString& path) const {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [&](const FakeHttpServer::Request& r) { return r.path == path; }));
    }
    // A release of `size` bytes at the archive address, announced by a check; then its installation.
    void offerRelease(qint64 size) {
        manifest = ReleaseFixture::manifestJson(
            {"1.3.0", 1300, server.baseUrl() + "/tarbik-1.3.0.tar.gz", QString(64, 'a'), size, {}, QString("AA==")});
        checkAndWait(true);
        ASSERT_TRUE(controller.pending);
    }
    // Installs the pending release and gives the failure the user was shown.
    QString installFailure() {
        QSignalSpy installed(&controller, &UpdateController::installFinished);
        controller.confirmAndInstall();
        if (!installed.wait(20'000)) return "no end";
        if (installed.first().first().toBool()) return "installed";
        EXPECT_FALSE(controller.installing);
        return messages.last();
    }
    static QStringList leftDownloads() { return QDir(QDir::tempPath()).entryList({"tarbik-update-*"}); }
};

TEST(UpdateFlow, EveryAnswerWithABodyIsTheDaysCheck) {
    UpdateFlowFixture f;
    f.manifestStatus = 404;
    f.checkAndWait(true);
    EXPECT_EQ(f.messages.last(), "non riesco a controllare gli aggiornamenti adesso, riprova più tardi");
    EXPECT_EQ(f.lastCheck(), 0);
    // A manifest that cannot be read still counts: the hourly look does not ask again within the day.
    for (const QByteArray& unreadable : {QByteArray(""), QByteArray("{\"version\": 13"), QByteArray("<html>oops</html>")}) {
        f.manifestStatus = 200;
        f.manifest = unreadable;
        f.home.defaults().remove("update.lastCheck");
        f.checkAndWait(true);
        EXPECT_EQ(f.messages.last(), "non riesco a leggere le informazioni sull'aggiornamento") << unreadable.constData();
        EXPECT_EQ(f.lastCheck(), 1'800'000'000.0) << unreadable.constData();
    }
    const auto before = f.server.requests().size();
    f.clock = f.clock.addSecs(3'600);
    f.controller.hourlyTick();
    EXPECT_FALSE(f.controller.checking);
    EXPECT_EQ(f.server.requests().size(), before);
    // A day later the hourly look asks again.
    f.clock = f.clock.addSecs(86'400 - 3'600);
    QSignalSpy done(&f.controller, &UpdateController::checkFinished);
    f.controller.hourlyTick();
    ASSERT_TRUE(done.wait(10'000));
    EXPECT_EQ(f.server.requests().size(), before + 1);
    EXPECT_EQ(f.lastCheck(), 1'800'086'400.0);
    f.clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    f.home.defaults().remove("update.lastCheck");
    // A readable one is; the hourly look then waits a day.
    f.manifest = ReleaseFixture::manifestJson({"1.2.0", 1200, f.server.baseUrl() + "/x.tar.gz", QString(64, 'a'), 10, {}, {}});
    f.checkAndWait(true);
    EXPECT_EQ(f.lastCheck(), 1'800'000'000.0);
    EXPECT_EQ(f.messages.last(), "sono già all'ultima versione (1.2.0)");
    const auto after = f.server.requests().size();
    f.clock = f.clock.addSecs(86'399);
    f.controller.hourlyTick();
    EXPECT_FALSE(f.controller.checking);
    EXPECT_EQ(f.server.requests().size(), after);
    // The request carries the time and the user agent.
    const auto& last = f.server.requests().back();
    EXPECT_EQ(last.query, "t=1800000000");
    EXPECT_EQ(last.headers.value("user-agent"), "Tarbik/1.2.0");
}

// A connection that breaks after a 200 and its headers brought no manifest: the user hears that
// the site could not be reached, and the next hourly look asks again.
TEST(UpdateFlow, AConnectionThatBreaksAfterItsHeadersIsNoAnswer) {
    UpdateFlowFixture f;
    const QByteArray whole =
        ReleaseFixture::manifestJson({"1.3.0", 1300, f.server.baseUrl() + "/x.tar.gz", QString(64, 'a'), 10, {}, {}});
    for (const QByteArray& sent : {QByteArray(), whole.left(whole.size() / 2)}) {
        FakeHttpServer::Response broken{200, sent};
        broken.cutShort = true;
        f.manifestAnswer = broken;
        f.messages.clear();
        f.checkAndWait(true);
        EXPECT_EQ(f.messages, QStringList{"non riesco a controllare gli aggiornamenti: sei connesso?"}) << sent.size();
        EXPECT_EQ(f.lastCheck(), 0) << sent.size();
        EXPECT_FALSE(f.controller.pending);
    }
    f.manifestAnswer.reset();
    f.manifest = whole;
    QSignalSpy done(&f.controller, &UpdateController::checkFinished);
    f.controller.hourlyTick();
    ASSERT_TRUE(done.wait(10'000));
    EXPECT_EQ(f.lastCheck(), 1'800'000'000.0);
    EXPECT_TRUE(f.controller.pending);
}

TEST(UpdateFlow, ABuildTreeOrASystemCopyDoesNotCheck) {
    UpdateFlowFixture f;
    f.controller.location = [] { return UpdateController::Location::development; };
    f.controller.check(true);
    f.controller.location = [] { return UpdateController::Location::systemPackage; };
    f.controller.check(true);
    f.controller.check(false);
    EXPECT_EQ(f.messages, (QStringList{"questa è una versione di sviluppo: niente aggiornamenti",
                                       "questo Tarbik è installato dal sistema: lo aggiorna il gestore dei pacchetti"}));
    EXPECT_TRUE(f.server.requests().empty());
}

// The whole road: a signed release served over loopback is announced, confirmed, downloaded,
// verified and swapped in, and the new copy starts and says its version.
TEST(UpdateFlow, EndToEndTheNewCopyStartsWithItsNewVersion) {
    UpdateFlowFixture f;
    // The program without its debug sections, a sixteenth of its 200 MB: packing, hashing, signing,
    // serving and unpacking the whole of it was most of this test's time on a busy machine.
    const QString stripped = f.work.path() + "/tarbik";
    QProcess strip;
    strip.start("/usr/bin/objcopy", {"--strip-debug", TARBIK_PROGRAM, stripped});
    ASSERT_TRUE(strip.waitForFinished(60'000));
    ASSERT_EQ(strip.exitCode(), 0) << strip.readAllStandardError().toStdString();
    QFile program(stripped);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QString stage = f.work.path() + "/stage";
    ReleaseFixture::installFolder(stage, "1.3.0", 1300, program.readAll());
    const QString archive = f.work.path() + "/tarbik-1.3.0.tar.gz";
    UpdateManifest m = f.release.publish(archive, ReleaseFixture::entriesOf(stage), "1.3.0", 1300,
                                         f.server.baseUrl() + "/tarbik-1.3.0.tar.gz");
    m.notes_it = "più salti";
    QFile a(archive);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    f.archiveBytes = a.readAll();
    f.manifest = ReleaseFixture::manifestJson(m);

    f.checkAndWait(false);
    ASSERT_EQ(f.announced.size(), 1u);
    EXPECT_EQ(f.announced[0], m);
    ASSERT_TRUE(f.controller.pending);
    QSignalSpy installed(&f.controller, &UpdateController::installFinished);
    f.controller.checkForUpdatesNow();  // a release is pending: confirm and install
    ASSERT_TRUE(installed.wait(30'000));
    ASSERT_EQ(installed.first().first().toBool(), true) << f.messages.join("\n").toStdString();
    ASSERT_EQ(f.relaunched, QDir::cleanPath(f.root));
    // The confirmation speaks of this system only: the notes, then what happens.
    EXPECT_EQ(f.confirmations, QStringList{"Aggiorno Tarbik alla versione 1.3.0? | più salti\n\nTarbik si chiude e si riapre "
                                           "da solo; i suoi ricordi e le tue impostazioni restano come sono."});
    // No download is left in the temporary folder.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tarbik-update-*"}).isEmpty());

    QProcess run;
    run.setProgram(AppMover::programOf(*f.relaunched));
    run.setArguments({"--version"});
    run.start();
    ASSERT_TRUE(run.waitForFinished(20'000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), "Tarbik 1.3.0 (build 1300)");
}

TEST(UpdateFlow, AFailedDownloadIsReportedAndTheReleaseStaysPending) {
    UpdateFlowFixture f;
    UpdateManifest m{"1.3.0", 1300, f.server.baseUrl() + "/mancante.tar.gz", QString(64, 'a'), 10, {}, QString("AA==")};
    f.manifest = ReleaseFixture::manifestJson(m);
    f.checkAndWait(true);
    ASSERT_TRUE(f.controller.pending);
    QSignalSpy installed(&f.controller, &UpdateController::installFinished);
    f.controller.confirmAndInstall();
    ASSERT_TRUE(installed.wait(10'000));
    EXPECT_FALSE(installed.first().first().toBool());
    EXPECT_FALSE(f.controller.installing);
    EXPECT_TRUE(f.controller.pending);
    EXPECT_TRUE(f.messages.last().startsWith("Non sono riuscito ad aggiornare Tarbik | download non riuscito (HTTP 404)"));
}

// A manifest is a few kB: a longer answer is cut off unread, whether the host announces its
// length or just keeps sending, and it does not count as a check.
TEST(UpdateFlow, AnOverlongManifestIsCutOff) {
    for (const bool announced : {true, false}) {
        UpdateFlowFixture f;
        FakeHttpServer::Response flood{200, "{\"version\":\"1.3.0\",\"pad\":\""};
        flood.pieces.assign(12, QByteArray(64 * 1024, 'x'));
        flood.pieceDelayMs = 5;
        flood.unknownLength = !announced;
        f.manifestAnswer = flood;
        f.checkAndWait(true);
        EXPECT_EQ(f.messages, QStringList{"le informazioni sull'aggiornamento sono lunghissime, non le leggo: lascio stare"})
            << "announced length: " << announced;
        EXPECT_FALSE(f.controller.checking);
        EXPECT_EQ(f.lastCheck(), 0);
    }
}

// A host that trickles cannot keep the check open: it ends at its deadline, says why, and the
// next check runs.
TEST(UpdateFlow, ATricklingHostEndsTheCheckAtItsDeadline) {
    UpdateFlowFixture f;
    f.controller.checkDeadlineMs = 400;
    FakeHttpServer::Response trickle{200, "{"};
    trickle.pieces.assign(40, " ");
    trickle.pieceDelayMs = 100;
    trickle.unknownLength = true;
    f.manifestAnswer = trickle;
    f.checkAndWait(true);
    EXPECT_EQ(f.messages.last(), "il sito degli aggiornamenti non mi ha risposto in tempo, riprova più tardi ⏳");
    EXPECT_FALSE(f.controller.checking);
    f.manifestAnswer.reset();
    f.manifest = ReleaseFixture::manifestJson({"1.2.0", 1200, f.server.baseUrl() + "/x.tar.gz", QString(64, 'a'), 10, {}, {}});
    f.checkAndWait(true);
    EXPECT_EQ(f.messages.last(), "sono già all'ultima versione (1.2.0)");
}

// The announced size comes from an unsigned file: past what any release weighs, the offer is
// refused and nothing is downloaded.
TEST(UpdateFlow, AReleaseAnnouncedPastTheCapIsRefused) {
    UpdateFlowFixture f;
    f.manifest = ReleaseFixture::manifestJson({"1.3.0", 1300, f.server.baseUrl() + "/tarbik-1.3.0.tar.gz",
                                               QString(64, 'a'), AppUpdater::kMaxReleaseBytes + 1, {}, QString("AA==")});
    f.checkAndWait(true);
    EXPECT_EQ(f.messages.last(), "l'aggiornamento annunciato pesa più di 500 MB: è troppo, non lo scarico");
    EXPECT_FALSE(f.controller.pending);
    EXPECT_TRUE(f.announced.empty());
    // At the cap it is still a release like any other.
    f.offerRelease(AppUpdater::kMaxReleaseBytes);
    EXPECT_EQ(f.requestsFor("/tarbik-1.3.0.tar.gz"), 0);
}

// A download that grows past its announced size is stopped and its file deleted, whether the
// host says so in advance or keeps sending.
TEST(UpdateFlow, ADownloadLongerThanAnnouncedIsStoppedAndDeleted) {
    for (const bool announced : {true, false}) {
        UpdateFlowFixture f;
        FakeHttpServer::Response flood{200, {}, "application/gzip"};
        flood.pieces.assign(40, QByteArray(32 * 1024, '\0'));
        flood.pieceDelayMs = 5;
        flood.unknownLength = !announced;
        f.archiveAnswer = flood;
        f.offerRelease(100'000);
        EXPECT_EQ(f.installFailure(),
                  "Non sono riuscito ad aggiornare Tarbik | download non riuscito (il file era più lungo dei 100000 byte "
                  "annunciati: l'ho fermato e cancellato)\n\nNon ho cambiato niente: continui con la versione che hai. "
                  "Puoi sempre scaricare quella nuova da https://aggiornamenti.tarbik.app.")
            << "announced length: " << announced;
        EXPECT_TRUE(f.leftDownloads().isEmpty());
        EXPECT_TRUE(f.controller.pending);
    }
}

// A line that stops moving is given up; a slow one that keeps moving is read to the end (and
// then judged by its digest).
TEST(UpdateFlow, AStalledDownloadIsGivenUpAndASlowOneFinishes) {
    UpdateFlowFixture f;
    f.controller.downloadStallMs = 500;
    FakeHttpServer::Response stalled{200, "abc", "application/gzip"};
    stalled.pieces = {"d"};
    stalled.pieceDelayMs = 5'000;
    f.archiveAnswer = stalled;
    f.offerRelease(4);
    EXPECT_TRUE(f.installFailure().contains("download non riuscito (il download si era quasi fermato: l'ho interrotto e cancellato)"));
    EXPECT_TRUE(f.leftDownloads().isEmpty());

    FakeHttpServer::Response slow{200, {}, "application/gzip"};
    slow.pieces.assign(8, QByteArray(20 * 1024, 'z'));
    slow.pieceDelayMs = 150;  // 1.2 s in all, never 500 ms without 16 kB
    f.archiveAnswer = slow;
    f.offerRelease(8 * 20 * 1024);
    EXPECT_TRUE(f.installFailure().contains("il file scaricato non corrisponde (sha256 diverso)"));
    EXPECT_TRUE(f.leftDownloads().isEmpty());
}

// Quitting while a release is coming in stops the transfer and deletes the part already written;
// the next start finds nothing to clean.
TEST(UpdateFlow, QuittingDuringADownloadDeletesThePartialArchive) {
    UpdateFlowFixture f;
    FakeHttpServer::Response slow{200, QByteArray(64 * 1024, 'a'), "application/gzip"};
    slow.pieces = {"b"};
    slow.pieceDelayMs = 10'000;
    f.archiveAnswer = slow;
    f.offerRelease(64 * 1024 + 1);
    QSignalSpy installed(&f.controller, &UpdateController::installFinished);
    f.controller.confirmAndInstall();
    for (int i = 0; i < 200 && f.leftDownloads().isEmpty(); ++i) QTest::qWait(20);
    ASSERT_EQ(f.leftDownloads().size(), 1);
    f.controller.stopDownload();
    EXPECT_TRUE(f.leftDownloads().isEmpty());
    EXPECT_FALSE(f.controller.installing);
    QTest::qWait(50);
    EXPECT_TRUE(installed.isEmpty());
}

}  // namespace
