#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ProgramPaths.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/UpdateController.h"
#include "support/FakeHttpServer.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"

namespace {

// A controller on a private home whose running copy is an install folder the test owns, talking
// to a loopback update server in developer mode.
struct UpdateFlowFixture {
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
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QString root;

    UpdateFlowFixture() {
        root = work.path() + "/opt/tarbik";
        ReleaseFixture::installFolder(root, "1.2.0", 1200, "#!/bin/sh\n");
        home.defaults().setBool("debugUnlock", true);
        home.defaults().setString("update.manifestURL", server.baseUrl() + "/latest.json");
        home.defaults().setString("update.testPublicKey", QString::fromLatin1(release.keys.second.toHex()));
        server.setHandler([this](const FakeHttpServer::Request& r) {
            if (r.path == "/latest.json") return FakeHttpServer::Response{manifestStatus, manifest};
            if (r.path == "/tarbik-1.3.0.tar.gz") return FakeHttpServer::Response{200, archiveBytes, "application/gzip"};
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
};

TEST(UpdateFlow, LastCheckMovesOnlyWhenAManifestWasRead) {
    UpdateFlowFixture f;
    f.manifestStatus = 404;
    f.checkAndWait(true);
    EXPECT_EQ(f.messages.last(), "non riesco a controllare gli aggiornamenti adesso, riprova più tardi");
    EXPECT_EQ(f.lastCheck(), 0);
    // An unreadable manifest is not a check: the next hourly look asks again.
    f.manifestStatus = 200;
    f.manifest = "";
    f.checkAndWait(false);
    EXPECT_EQ(f.lastCheck(), 0);
    const auto before = f.server.requests().size();
    QSignalSpy done(&f.controller, &UpdateController::checkFinished);
    f.controller.hourlyTick();
    ASSERT_TRUE(done.wait(10'000));
    EXPECT_EQ(f.server.requests().size(), before + 1);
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
    QFile program(TARBIK_PROGRAM);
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

}  // namespace
