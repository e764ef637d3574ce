#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/LibArchive.h"
#include "Platform/LibCrypto.h"
#include "Platform/LibIcal.h"
#include "Platform/LibSqlite.h"
#include "Platform/ProgramModule.h"
#include "Services/Calendar/ICalendarFiles.h"
#include "Services/RealWorld/Desktop/LocationRequester.h"
#include "Services/Update/AppUpdater.h"
#include "Services/Update/UpdateController.h"
#include "Services/Voice/Desktop/VoiceModule.h"
#include "Storage/ArchiveWriter.h"
#include "Storage/SafeArchive.h"
#include "Storage/VectorMemoryStore.h"
#include "UI/Skins/UserSkins.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"

namespace {

// Makes the named libraries count as missing for the life of the object, as on a machine without them.
struct LazyLibrariesMissing {
    explicit LazyLibrariesMissing(QList<QByteArray> sonames) {
        SharedLibrary::setUnavailableForTests(sonames);
    }
    ~LazyLibrariesMissing() { SharedLibrary::setUnavailableForTests({}); }
};

// Points the module folder somewhere else for the life of the object.
struct LazyModuleFolder {
    explicit LazyModuleFolder(const QString& dir) { qputenv("TARBIK_MODULE_DIR", dir.toLocal8Bit()); }
    ~LazyModuleFolder() { qunsetenv("TARBIK_MODULE_DIR"); }
};

}  // namespace

// Each library the pet opens on first use is found on this machine, with every function it calls.
TEST(LazyLibraries, EveryTableResolves) {
    EXPECT_NE(LibCrypto::get(), nullptr);
    EXPECT_NE(LibArchive::get(), nullptr);
    EXPECT_NE(LibIcal::get(), nullptr);
    EXPECT_NE(LibSqlite::get(), nullptr);
    QString why;
    EXPECT_EQ(SharedLibrary::open("libtarbik-nessuna.so.9", &why), nullptr);
    EXPECT_FALSE(why.isEmpty());
}

// Without libcrypto no release is trusted or installed, and the reason says which library is missing.
TEST(LazyLibraries, WithoutLibcryptoNoUpdateIsInstalledAndTheReasonIsSaid) {
    QTemporaryDir work;
    ReleaseFixture release;
    const QString root = work.path() + "/opt/tarbik";
    ReleaseFixture::installFolder(root, "1.2.0", 1200, "#!/bin/sh\necho vecchio\n");
    const QString stage = work.path() + "/stage";
    ReleaseFixture::installFolder(stage, "1.3.0", 1300, "#!/bin/sh\necho nuovo\n");
    const QString archive = work.path() + "/r.tar.gz";
    const UpdateManifest m =
        release.publish(archive, ReleaseFixture::entriesOf(stage), "1.3.0", 1300, "file://x");
    UpdateController::InstallContext ctx;
    ctx.installRoot = root;
    ctx.identifier = AppVersion::kIdentifier;
    ctx.publicKey = release.keys.second;

    LazyLibrariesMissing missing({"libcrypto.so.3"});
    EXPECT_FALSE(AppUpdater::signatureCheckAvailable());
    EXPECT_FALSE(AppUpdater::verifySignature(archive, *m.signature, release.keys.second));
    EXPECT_FALSE(AppUpdater::sign("abc", release.keys.first));
    const auto outcome = UpdateController::prepareAndReplace(archive, m, ctx);
    ASSERT_TRUE(std::holds_alternative<UpdateController::UpdateInstallError>(outcome));
    EXPECT_EQ(std::get<UpdateController::UpdateInstallError>(outcome).message,
              "manca la libreria che controlla la firma (libcrypto): senza firma non installo niente");
    QFile program(root + "/bin/tarbik");
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "#!/bin/sh\necho vecchio\n");
}

// Without libarchive a skin package is refused with the reason (a folder still imports), and an
// update is not unpacked.
TEST(LazyLibraries, WithoutLibarchiveSkinPackagesAndUpdatesAreRefusedWithTheReason) {
    TempHome home;
    QTemporaryDir work;
    const QString zip = work.path() + "/pelle.tarbikskin";
    ASSERT_TRUE(ArchiveWriter::write(zip, ArchiveWriter::Format::zip,
                                     {{"actions/walk/walk_00.png", ArchiveWriter::Entry::Kind::file, "x"}}));
    LazyLibrariesMissing missing({"libarchive.so.13"});
    EXPECT_FALSE(ArchiveWriter::write(work.path() + "/altro.zip", ArchiveWriter::Format::zip, {}));
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/altro.zip"));
    const auto out = SafeArchive::extract(zip, work.path(), SafeArchive::Format::zip, {});
    EXPECT_EQ(out.refusal, SafeArchive::Refusal::libraryMissing);
    const auto result = UserSkins::importPackage(zip);
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(result));
    const QString text = std::get<UserSkins::ImportError>(result).description();
    EXPECT_TRUE(
        text.startsWith("non posso aprire i pacchetti zip: su questo computer manca la libreria libarchive"))
        << text.toStdString();
    EXPECT_TRUE(UserSkins::listNames().isEmpty());
}

// Without libical nothing is read or written; the callers then say so rather than show a free day.
TEST(LazyLibraries, WithoutLibicalTheCalendarReadsNothing) {
    const QByteArray ics =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261214T100000Z\r\n"
        "DTEND:20261214T110000Z\r\nSUMMARY:Dentista\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QDateTime from(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC),
        to(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC);
    ASSERT_EQ(ICalendarFiles::eventsInRange(ics, from, to, "casa")->size(), 1u);
    LazyLibrariesMissing missing({"libical.so.3"});
    EXPECT_FALSE(ICalendarFiles::available());
    EXPECT_FALSE(ICalendarFiles::eventsInRange(ics, from, to, "casa"));
    EXPECT_TRUE(ICalendarFiles::newEventText("a", "b", from, to, {}, {}, from).isEmpty());
}

// Without SQLite the semantic memory stays closed: it stores and finds nothing, and nothing crashes.
TEST(LazyLibraries, WithoutSqliteTheMemoryStoreStaysClosed) {
    QTemporaryDir work;
    LazyLibrariesMissing missing({"libsqlite3.so.0"});
    VectorMemoryStore store(work.path() + "/v.sqlite");
    EXPECT_FALSE(store.isOpen());
    Embedding e(768, 0.1f);
    EXPECT_FALSE(store.store("una riga abbastanza lunga", "user_chat", QDateTime::currentDateTimeUtc(), e,
                             Embeddings::EmbeddingModel::nomic, std::nullopt));
    EXPECT_TRUE(
        store.search(e, Embeddings::EmbeddingModel::nomic, 5, QDateTime::currentDateTimeUtc()).empty());
    EXPECT_EQ(store.countTotal(), 0);
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/v.sqlite"));
}

// A module folder without the modules: the position request ends with the reason, the voice stays
// silent and the missing-module handler is called once.
TEST(LazyLibraries, MissingModulesEndTheRequestWithTheReason) {
    QTemporaryDir empty;
    LazyModuleFolder folder(empty.path());
    QString why;
    EXPECT_EQ(ProgramModule::resolve("tarbik-voice", "tarbikVoiceCreateAudioOutput", &why), nullptr);
    EXPECT_FALSE(why.isEmpty());

    std::optional<LocationRequester::Result> got;
    auto* r = new LocationRequester;
    r->request(5000, [&](LocationRequester::Result res) { got = res; });
    for (int i = 0; i < 1000 && !got; ++i) QTest::qWait(10);
    ASSERT_TRUE(got);
    ASSERT_TRUE(std::holds_alternative<LocationRequestError>(*got));
    EXPECT_EQ(
        std::get<LocationRequestError>(*got).friendlyMessage(),
        "Non sono riuscito a rilevare la posizione (manca il modulo della posizione, tarbik-location). Puoi "
        "scrivere la tua città a mano.");

    int told = 0;
    VoiceModule::setMissingHandler([&] { ++told; });
    auto synth = VoiceModule::speechSynth(false);
    auto output = VoiceModule::audioOutput();
    EXPECT_FALSE(synth->isSpeaking());
    synth->speak("ciao", {}, 0.5, 1.0);
    EXPECT_FALSE(synth->isSpeaking());
    EXPECT_TRUE(synth->voices().isEmpty());
    QString error;
    EXPECT_EQ(output->play(
                  "RIFF", "audio/wav", [] {}, &error),
              nullptr);
    EXPECT_EQ(error, "manca il modulo della voce (tarbik-voice)");
    QTest::qWait(20);
    EXPECT_EQ(told, 1);
    VoiceModule::setMissingHandler(nullptr);
}

// The modules beside the program load and give working engines.
TEST(LazyLibraries, TheBuiltModulesLoad) {
    QString why;
    EXPECT_NE(ProgramModule::resolve("tarbik-voice", "tarbikVoiceCreateSpeechSynth", &why), nullptr)
        << why.toStdString();
    EXPECT_NE(ProgramModule::resolve("tarbik-voice", "tarbikVoiceCreateAudioOutput", &why), nullptr)
        << why.toStdString();
    EXPECT_NE(ProgramModule::resolve("tarbik-location", "tarbikLocationStart", &why), nullptr)
        << why.toStdString();

    // The pet's playback goes through the module: a short clip starts and ends (at once without a
    // sound device), and nothing is said about a missing module.
    int told = 0;
    VoiceModule::setMissingHandler([&] { ++told; });
    QByteArray wav;
    {
        const quint32 samples = 800, rate = 8000;
        auto le32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff));
        };
        auto le16 = [&](quint16 v) { wav.append(char(v & 0xff)).append(char(v >> 8)); };
        wav.append("RIFF");
        le32(36 + samples * 2);
        wav.append("WAVEfmt ");
        le32(16);
        le16(1);
        le16(1);
        le32(rate);
        le32(rate * 2);
        le16(2);
        le16(16);
        wav.append("data");
        le32(samples * 2);
        wav.append(QByteArray(int(samples * 2), '\0'));
    }
    auto output = VoiceModule::audioOutput();
    bool ended = false;
    QString error;
    auto clip = output->play(
        wav, "audio/wav", [&] { ended = true; }, &error);
    ASSERT_NE(clip, nullptr) << error.toStdString();
    for (int i = 0; i < 800 && !ended; ++i) QTest::qWait(10);
    EXPECT_TRUE(ended);
    EXPECT_EQ(told, 0);
    VoiceModule::setMissingHandler(nullptr);
}
