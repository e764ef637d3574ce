/*
 * Checks how the program reads version records and release manifests, which hosts and keys it
 * accepts, and how a release is swapped in for an installed folder. The first tests feed literal
 * values to AppVersion, AppUpdater and AppMover; the later ones build real folders and signed
 * archives in temporary directories and compare what is on disk before and after. TempHome is
 * created ahead of any settings, trash or install path, because those paths are worked out from
 * the home it provides. In the replacement tests a manifest and its archive come from one
 * ReleaseFixture, whose public key is also the one in the context, so a rejection comes from the
 * single thing a case alters.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include "Services/Update/AppMover.h"
#include "Services/Update/AppUpdater.h"
#include "Services/Update/AppVersion.h"
#include "Services/Update/UpdateController.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"
#include "support/TreeSnapshot.h"

namespace {

TEST(AppVersionRules, BuildAndChannelFromTheVersionRecord) {
    // Each pair is a JSON value and the build it must yield. A string has to be entirely a whole
    // number with an optional sign: "0042" gives 42, while "12a" and " 12" give 0 instead of a
    // partial or trimmed reading. The JSON number 1300 also gives 0, as the record holds its build
    // as text. The twenty-digit string exceeds the qint64 maximum of about 9.2e18 and must become
    // 0, not a wrapped value.
    const std::pair<QJsonValue, qint64> builds[] = {
        {QJsonValue("0042"), 42}, {QJsonValue("+7"), 7},   {QJsonValue("-3"), -3},
        {QJsonValue("12a"), 0},   {QJsonValue("1.2"), 0},  {QJsonValue(" 12"), 0},
        {QJsonValue(1300), 0},    {QJsonValue(""), 0},     {QJsonValue("99999999999999999999"), 0},
    };
    for (const auto& [value, want] : builds) EXPECT_EQ(AppVersion::build(value), want) << value.toVariant().toString().toStdString();
    EXPECT_EQ(AppVersion::channel(QJsonValue("BETA")), "beta");
    // Case and surrounding whitespace are ignored, so a trailing newline does not create a new
    // channel; a value that is not a string falls back to "stable".
    EXPECT_EQ(AppVersion::channel(QJsonValue("beta\n")), "beta");
    EXPECT_EQ(AppVersion::channel(QJsonValue(true)), "stable");
    // The channel passed here is "Beta", yet the text shows just version and build. With build -3
    // the version is dropped as well and the text is "dev".
    EXPECT_EQ(AppVersion::display(QString("1.2.0"), 1230, "Beta"), "1.2.0 (build 1230)");
    EXPECT_EQ(AppVersion::display(QString("1.2.0"), -3, "stable"), "dev");
}

TEST(AppUpdaterRules, ManifestFieldsMustHaveTheirTypes) {
    // %1 takes the digest and %2 any further fields, which therefore begin with their own comma.
    // The two-argument arg() fills both places in one pass.
    const QString ok = R"({"version":"1.3.0","build":1300,"url":"https://aggiornamenti.tarbik.app/t.tar.gz","sha256":"%1","size":10%2})";
    const QString sha(64, 'a');
    EXPECT_TRUE(AppUpdater::decodeManifest(ok.arg(sha, "").toUtf8()));
    EXPECT_EQ(AppUpdater::decodeManifest(ok.arg(sha, R"(,"signature":"QUJD")").toUtf8())->signature, QString("QUJD"));
    // An optional field may be absent, but one that is present with the wrong type rejects the
    // whole manifest instead of being ignored. Null counts as absent, and unknown keys such as
    // "extra" do no harm, so later manifests can gain fields.
    EXPECT_FALSE(AppUpdater::decodeManifest(ok.arg(sha, R"(,"signature":7)").toUtf8()));
    EXPECT_FALSE(AppUpdater::decodeManifest(ok.arg(sha, R"(,"notes_it":[1])").toUtf8()));
    EXPECT_TRUE(AppUpdater::decodeManifest(ok.arg(sha, R"(,"notes_it":null,"extra":1)").toUtf8()));
    // The replacement works on a copy, before the digest is filled in, and turns the build into
    // 13.5: a JSON number, but not a whole one, so it is refused and not rounded to 13.
    EXPECT_FALSE(AppUpdater::decodeManifest(QString(ok).replace("1300", "13.5").arg(sha, "").toUtf8()));
    EXPECT_FALSE(AppUpdater::decodeManifest("[]"));
}

TEST(AppUpdaterRules, DownloadHostFollowsTheBaseAddressSetting) {
    TempHome home;
    Defaults& d = home.defaults();
    EXPECT_EQ(AppUpdater::manifestBase(d), "https://aggiornamenti.tarbik.app/latest.json");
    // The trailing slash must not be doubled when the manifest name is appended.
    d.setString("update.baseURL", "https://specchio.example.org/tarbik/");
    EXPECT_EQ(AppUpdater::manifestBase(d), "https://specchio.example.org/tarbik/latest.json");
    EXPECT_TRUE(AppUpdater::isAllowedDownloadURL("https://specchio.example.org/a.tar.gz", false, AppUpdater::downloadHost(d)));
    // The configured host takes the place of the built-in one and is not added to it, so the
    // built-in address is refused while a mirror is set.
    EXPECT_FALSE(AppUpdater::isAllowedDownloadURL("https://aggiornamenti.tarbik.app/a.tar.gz", false, AppUpdater::downloadHost(d)));
    // A plain-http base is not a base: the built-in one stays.
    d.setString("update.baseURL", "http://specchio.example.org");
    EXPECT_EQ(AppUpdater::baseURL(d), "https://aggiornamenti.tarbik.app");
    // The manifest override and the test key count only in developer mode.
    d.setString("update.manifestURL", "http://127.0.0.1:9/latest.json");
    // A key is written as hex: 64 digits make 32 bytes, so 64 times 'b' is 32 bytes of 0xbb, and
    // the 'c' key below is 32 bytes of 0xcc.
    d.setString("update.testPublicKey", QString(64, 'b'));
    EXPECT_EQ(AppUpdater::manifestBase(d), "https://aggiornamenti.tarbik.app/latest.json");
    EXPECT_EQ(AppUpdater::trustedPublicKey(d), AppUpdater::builtInPublicKey());
    qputenv("TARBIK_UPDATE_TEST_KEY", QByteArray(64, 'c'));
    EXPECT_EQ(AppUpdater::trustedPublicKey(d), AppUpdater::builtInPublicKey());
    // The same settings that were ignored above take effect once this switch is on. With both test
    // keys present, the environment variable wins over the setting.
    d.setBool("debugUnlock", true);
    EXPECT_EQ(AppUpdater::manifestBase(d), "http://127.0.0.1:9/latest.json");
    EXPECT_EQ(AppUpdater::trustedPublicKey(d), QByteArray(32, char(0xcc)));
    // The environment belongs to the whole process, so a variable left set would reach later
    // tests: the next one expects 0xbb and would get 0xcc.
    qunsetenv("TARBIK_UPDATE_TEST_KEY");
    EXPECT_EQ(AppUpdater::trustedPublicKey(d), QByteArray(32, char(0xbb)));
}

// The developer's own manifest and test key are for releases made on this computer: a settings
// file alone can neither send the check to another host nor make another host's release trusted.
TEST(AppUpdaterRules, TheTestKeyCountsOnlyWithAManifestOnThisComputer) {
    TempHome home;
    Defaults& d = home.defaults();
    d.setBool("debugUnlock", true);
    d.setString("update.testPublicKey", QString(64, 'b'));
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:9/latest.json", true},
        {"https://localhost:9/latest.json", true},
        {"http://[::1]:9/latest.json", true},
        {"file:///tmp/latest.json", true},
        {"http://aggiornamenti.example.org/latest.json", false},
        {"https://specchio.example.org/latest.json", false},
        {"http://127.0.0.1.example.org/latest.json", false},
        {"http://127.0.0.1@example.org/latest.json", false},
        {"ftp://127.0.0.1/latest.json", false},
    };
    // Address and key are checked together because they must switch together: a refused manifest
    // address brings back both the built-in address and the built-in key.
    for (const auto& [url, local] : cases) {
        d.setString("update.manifestURL", url);
        EXPECT_EQ(AppUpdater::manifestBase(d), local ? QString(url) : "https://aggiornamenti.tarbik.app/latest.json") << url;
        EXPECT_EQ(AppUpdater::trustedPublicKey(d), local ? QByteArray(32, char(0xbb)) : AppUpdater::builtInPublicKey()) << url;
    }
    // Without a manifest override there is no test key either.
    d.setString("update.manifestURL", "");
    EXPECT_EQ(AppUpdater::trustedPublicKey(d), AppUpdater::builtInPublicKey());
}

TEST(AppUpdaterRules, DigestAndSignature) {
    QTemporaryDir dir;
    const QString big = dir.path() + "/big";
    // 3 MiB plus 17 bytes is not a multiple of any usual buffer size, so a digest computed in
    // pieces must also take in a short last piece.
    QByteArray bytes(3 * 1024 * 1024 + 17, 'x');
    ReleaseFixture::writeFile(big, bytes);
    EXPECT_EQ(AppUpdater::sha256Hex(big), QString(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(AppUpdater::sha256Hex(dir.path() + "/none"));
    ReleaseFixture r;
    // The pair holds the private key first and the public key second. The signature is made from
    // the bytes in memory and checked against the file on disk, so both routes must cover exactly
    // the same content.
    const QString sig = AppUpdater::sign(bytes, r.keys.first)->toBase64();
    EXPECT_TRUE(AppUpdater::verifySignature(big, sig, r.keys.second));
    EXPECT_FALSE(AppUpdater::verifySignature(big, sig, AppUpdater::builtInPublicKey()));
    // Text that is not base64 must give a plain false, just as a wrong key does.
    EXPECT_FALSE(AppUpdater::verifySignature(big, "not base64!", r.keys.second));
    // One changed byte with the length kept: the signature that held above must now fail.
    bytes[0] = 'y';
    ReleaseFixture::writeFile(big, bytes);
    EXPECT_FALSE(AppUpdater::verifySignature(big, sig, r.keys.second));
}

TEST(AppMoverRules, DesktopEntryQuotesThePathAndTheOfferSkipsTheInstalledCopy) {
    TempHome home;
    const QString entry = AppMover::desktopEntry("/home/a b/$x/.local/opt/tarbik");
    // The space makes the quotes necessary, and the dollar sign gets a backslash even inside them,
    // so the path is written as /home/a b/\$x/.local/opt/tarbik.
    EXPECT_TRUE(entry.contains("Exec=\"/home/a b/\\$x/.local/opt/tarbik/bin/tarbik\"\n"));
    // No known folder and a folder that is already the user installation both mean no offer. The
    // same download folder is offered or not depending on the second argument alone.
    EXPECT_FALSE(AppMover::shouldOfferUserInstall(std::nullopt, false));
    EXPECT_FALSE(AppMover::shouldOfferUserInstall(AppMover::userInstallRoot(), false));
    EXPECT_TRUE(AppMover::shouldOfferUserInstall(home.path() + "/Scaricati/tarbik", false));
    EXPECT_FALSE(AppMover::shouldOfferUserInstall(home.path() + "/Scaricati/tarbik", true));
}

// A throw-away install folder, the release fixture and the context the replacement works in.
struct ReplacementFixture : ::testing::Test {
    // Declared first, so the temporary home exists before the other members are built and outlives
    // them when they are destroyed. Each TEST_F gets a fresh set.
    TempHome home;
    QTemporaryDir work;
    ReleaseFixture release;
    QString root;
    UpdateController::InstallContext ctx;
    // Puts version 1.2.0, whose program prints "vecchio", in place and aims the context at it.
    // Staged releases print "nuovo", so the program's content tells which copy is where.
    void SetUp() override {
        root = work.path() + "/opt/tarbik";
        ReleaseFixture::installFolder(root, "1.2.0", 1200, "#!/bin/sh\necho vecchio\n");
        ctx.installRoot = root;
        ctx.identifier = AppVersion::kIdentifier;
        ctx.publicKey = release.keys.second;
    }
    QString stage(const QString& version, qint64 build, const QString& identifier = AppVersion::kIdentifier) {
        // The name combines the build and the identifier's length, so "org.altro" with build 1300
        // gets stage-1300-9, apart from the normal stage. Two identifiers of equal length would
        // share a folder, which is why it is emptied first.
        const QString s = work.path() + "/stage-" + QString::number(build) + "-" + QString::number(identifier.size());
        QDir(s).removeRecursively();
        ReleaseFixture::installFolder(s, version, build, "#!/bin/sh\necho nuovo\n", identifier);
        return s;
    }
    QString archive(const char* name) const { return work.path() + "/" + name + ".tar.gz"; }
    QString lastArchive;
    // The build given here is the one the manifest announces; the one inside the archive comes
    // from the staged entries, so the two can be made to differ. The archive path is kept in
    // lastArchive because the caller gets back just the manifest.
    UpdateManifest pub(const char* name, const std::vector<ArchiveWriter::Entry>& entries, qint64 build = 1300) {
        lastArchive = archive(name);
        return release.publish(lastArchive, entries, "1.3.0", build, "file://x");
    }
};

TEST_F(ReplacementFixture, HostileOrWrongReleasesLeaveTheInstallFolderAsItWas) {
    // Taken of the parent folder, so a staging folder or backup left beside the installation shows
    // up as a difference too.
    const auto before = treeSnapshot(work.path() + "/opt");
    const QString outside = work.path() + "/escaped";
    auto good = ReleaseFixture::entriesOf(stage("1.3.0", 1300));
    struct Case {
        const char* name;
        std::function<UpdateManifest()> make;
        const char* message;
    };
    // Adds one entry to a copy of the good release and publishes it with a matching digest and
    // signature, so the case gets past those checks and fails on the entry itself.
    const auto withEntry = [&](const char* name, ArchiveWriter::Entry extra) {
        auto e = good;
        e.push_back(extra);
        return pub(name, e);
    };
    // The archives are built by functions and not in the list itself, so each is made just before
    // it is tried and lastArchive belongs to the case in hand. The last field is a fragment that
    // the error text must contain.
    const std::vector<Case> cases = {
        {"wrong signature, right digest",
         [&] {
             // Signs the same archive bytes with a stranger's key: size and digest still match,
             // which leaves the signature as the only reason to refuse.
             auto m = pub("badsig", good);
             ReleaseFixture other;
             QFile f(archive("badsig"));
             f.open(QIODevice::ReadOnly);
             m.signature = AppUpdater::sign(f.readAll(), other.keys.first)->toBase64();
             return m;
         },
         "la firma dell'aggiornamento non è valida"},
        {"no signature",
         [&] {
             auto m = pub("nosig", good);
             m.signature.reset();
             return m;
         },
         "la firma dell'aggiornamento non è valida"},
        {"one byte short",
         [&] {
             auto m = pub("short", good);
             m.size += 1;
             return m;
         },
         "non è completo"},
        {"zip-slip", [&] { return withEntry("slip", {"tarbik/../../escaped/x", ArchiveWriter::Entry::Kind::file, "x"}); },
         "percorsi non sicuri"},
        {"absolute path", [&] { return withEntry("abs", {outside + "/y", ArchiveWriter::Entry::Kind::file, "y"}); },
         "percorsi non sicuri"},
        {"symlink leading out",
         [&] { return withEntry("link", {"tarbik/share/fuori", ArchiveWriter::Entry::Kind::symlink, {}, "../../../escaped"}); },
         "percorsi non sicuri"},
        {"expands past the limit",
         [&] { return withEntry("bomb", {"tarbik/share/zeri", ArchiveWriter::Entry::Kind::file, QByteArray(2 << 20, '\0')}); },
         "oltre il limite"},
        {"truncated archive",
         [&] {
             // The whole archive is written first and then cut in half. The manifest is made
             // afresh from the cut file, so size, digest and signature agree with it and the
             // failure comes from unpacking.
             pub("cut", good);
             QFile f(archive("cut"));
             f.open(QIODevice::ReadWrite);
             f.resize(f.size() / 2);
             f.close();
             return release.describe(archive("cut"), "1.3.0", 1300, "file://x");
         },
         "scompattare"},
        {"other build",
         [&] { return pub("build", good, 1299); },
         "la versione nell'archivio (1300) non è quella annunciata (1299)"},
        {"other program",
         [&] { return pub("other", ReleaseFixture::entriesOf(stage("1.3.0", 1300, "org.altro"))); },
         "un'altra app"},
    };
    // The limit is 1,048,576 bytes, and the "bomb" entry alone expands to 2,097,152. Its zeros
    // compress to very little, so the archive's own size gives no hint. The other staged releases
    // have to stay under the limit to reach their own errors.
    ctx.maxExpandedBytes = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // make() must run before lastArchive is read, since it is what sets it.
        const UpdateManifest m = c.make();
        const QString file = lastArchive;
        const auto outcome = UpdateController::prepareAndReplace(file, m, ctx);
        // Stops the test before std::get, which would throw if the release had been accepted.
        ASSERT_TRUE(std::holds_alternative<UpdateController::UpdateInstallError>(outcome));
        EXPECT_TRUE(std::get<UpdateController::UpdateInstallError>(outcome).message.contains(QString::fromUtf8(c.message)))
            << std::get<UpdateController::UpdateInstallError>(outcome).message.toStdString();
        EXPECT_EQ(treeSnapshot(work.path() + "/opt"), before);
        EXPECT_FALSE(QFileInfo::exists(outside));
        QFile::remove(file);
    }
}

TEST_F(ReplacementFixture, ASoundReleaseReplacesTheFolderAndTheArchiveFromElsewhereStays) {
    const UpdateManifest m = release.publish(archive("good"), ReleaseFixture::entriesOf(stage("1.3.0", 1300)), "1.3.0", 1300, "file://x");
    const auto outcome = UpdateController::prepareAndReplace(archive("good"), m, ctx);
    // The text after << is evaluated only when the assertion fails, so on success the error
    // alternative is not read from a variant that holds a path.
    ASSERT_TRUE(std::holds_alternative<QString>(outcome)) << std::get<UpdateController::UpdateInstallError>(outcome).message.toStdString();
    EXPECT_EQ(std::get<QString>(outcome), QDir::cleanPath(root));
    QFile v(root + "/version.json");
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_TRUE(v.readAll().contains("1300"));
    EXPECT_TRUE(QFileInfo(root + "/bin/tarbik").isExecutable());
    // Nothing is left beside the install folder; a developer's own archive stays where it was.
    EXPECT_EQ(QDir(work.path() + "/opt").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"tarbik"});
    EXPECT_TRUE(QFileInfo::exists(archive("good")));
    // The old copy is in the home trash under a name that says what it is, and a restore brings it
    // back as a visible folder beside the installation.
    const QString trash = home.path() + "/data/Trash";
    // The version in the name is that of the folder being replaced, 1.2.0, not of the release
    // coming in. The content check below confirms that this is the old program.
    QFile old(trash + "/files/tarbik (versione 1.2.0)/bin/tarbik");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "#!/bin/sh\necho vecchio\n");
    QFile info(trash + "/info/tarbik (versione 1.2.0).trashinfo");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The trash record stores the path percent-encoded, so it is decoded before comparing. The
    // path names "tarbik (versione 1.2.0)" and not "tarbik", so a restore does not collide with
    // the new installation.
    EXPECT_TRUE(QUrl::fromPercentEncoding(info.readAll()).contains("Path=" + work.path() + "/opt/tarbik (versione 1.2.0)\n"));
    // Without an install folder that may be replaced, nothing is read.
    ctx.installRoot.clear();
    // The archive and manifest are the ones accepted a moment ago, so the refusal follows from the
    // empty install root.
    const auto refused = UpdateController::prepareAndReplace(archive("good"), m, ctx);
    EXPECT_EQ(std::get<UpdateController::UpdateInstallError>(refused).message, "questa è una build di sviluppo: non la sostituisco");
}

}  // namespace

namespace {

TEST(AppMoverInstall, AReleaseFolderIsInstalledForTheUserWithADesktopEntry) {
    TempHome home;
    QTemporaryDir download;
    const QString release = download.path() + "/tarbik";
    ReleaseFixture::installFolder(release, "1.3.0", 1300, "#!/bin/sh\necho nuovo\n");
    // An earlier installation is replaced whole.
    ReleaseFixture::installFolder(AppMover::userInstallRoot(), "1.2.0", 1200, "#!/bin/sh\necho vecchio\n");
    // This file exists only in the old installation. Copying the release over the old folder would
    // leave it behind, so its absence later proves a replacement and not a merge.
    ReleaseFixture::writeFile(AppMover::userInstallRoot() + "/share/tarbik/vecchio.txt", "x");
    const auto outcome = AppMover::installForUser(release);
    ASSERT_TRUE(outcome.root) << outcome.error.toStdString();
    EXPECT_EQ(*outcome.root, AppMover::userInstallRoot());
    EXPECT_TRUE(QFileInfo(AppMover::programOf(*outcome.root)).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(*outcome.root + "/share/tarbik/vecchio.txt"));
    // The replaced installation waits in the home trash, named after its version.
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/data/Trash/files/tarbik (versione 1.2.0)/share/tarbik/vecchio.txt"));
    // A trash path built without its base folder would be relative and end up under the working
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("files/tarbik (versione 1.2.0)")));
    QFile entry(AppMover::desktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains(("Exec=\"" + AppMover::programOf(*outcome.root) + "\"").toUtf8()));
    // A folder without the program is not installed, and the installation stays.
    QTemporaryDir empty;
    EXPECT_FALSE(AppMover::installForUser(empty.path()).root);
    EXPECT_TRUE(QFileInfo(AppMover::programOf(AppMover::userInstallRoot())).isExecutable());
    // Hidden entries are listed as well, so neither the successful install nor the refused one may
    // leave a temporary folder beside the installation.
    EXPECT_EQ(QDir(QFileInfo(AppMover::userInstallRoot()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"tarbik"});
}

}  // namespace

namespace {
TEST(AppMoverInstall, TheInstalledBuildIsReadOnlyWhenItParses) {
    TempHome home;
    EXPECT_FALSE(AppMover::installedBuild());
    ReleaseFixture::installFolder(AppMover::userInstallRoot(), "1.3.0", 1300, "#!/bin/sh\n");
    EXPECT_EQ(AppMover::installedBuild(), 1300);
    // The record still says 1300, but as a JSON number and with no other field. The result must be
    // the same as with no installation at all.
    ReleaseFixture::writeFile(AppMover::userInstallRoot() + "/version.json", R"({"build": 1300})");
    EXPECT_FALSE(AppMover::installedBuild());
}
}  // namespace

namespace {
TEST(AppMoverInstall, TheInstalledDownloadGoesToTheTrashButNothingElseDoes) {
    TempHome home;
    const QString h = QDir::homePath();
    const QString install = AppMover::userInstallRoot();
    struct Case {
        QString release;
        bool trash;
    };
    // The decision rests on paths alone; the folder on the USB stick need not exist. Refused are
    // the installation itself, also when spelled with "..", a folder inside it, and folders as
    // broad as the home or "/", whose removal would take far more than a download.
    for (const Case& c : std::vector<Case>{{h + "/Scaricati/tarbik", true},
                                           {"/media/prova/CHIAVETTA/tarbik-1.3", true},
                                           {install, false},
                                           {install + "/../tarbik/", false},
                                           {install + "/bin", false},
                                           {h + "/.local", false},
                                           {h, false},
                                           {"/", false},
                                           {"", false}})
        EXPECT_EQ(AppMover::shouldTrashDownload(c.release, install, h), c.trash) << c.release.toStdString();

    const QString download = h + "/Scaricati/tarbik";
    ReleaseFixture::installFolder(download, "1.3.0", 1300, "#!/bin/sh\n");
    ReleaseFixture::installFolder(install, "1.3.0", 1300, "#!/bin/sh\n");
    // Another program's folder laid out the same way stays where it is.
    const QString foreign = h + "/Scaricati/altro";
    // By its path this folder would qualify, like the download beside it. Its different identifier
    // is what must keep it in place, so the content is checked as well as the location.
    ReleaseFixture::installFolder(foreign, "1.0", 1, "#!/bin/sh\n", "org.altro.programma");
    AppMover::trashOriginalDownload(foreign, install);
    EXPECT_TRUE(QFileInfo::exists(foreign + "/version.json"));

    // The trash is expected inside the data folder, so that folder is made before the call.
    QDir().mkpath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
    AppMover::trashOriginalDownload(download, install);
    EXPECT_FALSE(QFileInfo::exists(download));
    // A trashed download keeps its plain name, "tarbik", without the version that a replaced
    // installation gets.
    EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash/files/tarbik/version.json"));
    EXPECT_TRUE(QFileInfo(AppMover::programOf(install)).isExecutable());
    // The installation itself is never trashed.
    AppMover::trashOriginalDownload(install, install);
    EXPECT_TRUE(QFileInfo(AppMover::programOf(install)).isExecutable());
}
}  // namespace
