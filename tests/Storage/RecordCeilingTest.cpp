#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Brain/LLMSettings.h"
#include "Model/ClipboardEntry.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Model/PersonalitySettings.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/CredentialVault.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Storage/KeychainSelfTest.h"
#include "Storage/LLMSettingsStore.h"
#include "Storage/MemoryStore.h"
#include "Storage/Persistence.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "support/ReadDenied.h"
#include "support/TempHome.h"

namespace {

QByteArray rawBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Valid JSON of exactly `size` bytes that every store would decode were it read: a record with one
// long string in a key no store knows.
QByteArray paddedRecord(const char* open, qint64 size) {
    QByteArray head = QByteArray(open) + R"("padding":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

QStringList asideFiles(const QString& path, const char* tag) {
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + "." + tag + "-*"}, QDir::Files);
}

}  // namespace

// A file over its ceiling is never read: it is renamed beside itself byte for byte, the store starts
// from its defaults, the user is told once, and the next save writes a fresh file without touching
// the one set aside. One byte less is read as usual.
TEST(RecordCeiling, EachStoreSetsAsideAFileOverItsCeiling) {
    struct Case {
        const char* name;
        QString (*path)();
        qint64 ceiling;
        const char* open;               // the start of a record the store decodes
        bool (*loadGivesDefaults)();    // true when the store started from its defaults
        void (*save)();
    };
    const Case cases[] = {
        {"state.json", [] { return Persistence::url(); }, Persistence::maxFileBytes, R"({"xp":42,)",
         [] { return !Persistence::load().has_value(); }, [] { Persistence::save(PetStats()); }},
        {"memory.json", [] { return MemoryStore::url(); }, MemoryStore::maxFileBytes,
         R"({"chat":[{"date":"2025-01-01T00:00:00Z","isUser":true,"text":"ciao"}],"food":[],"milestones":[],)",
         [] { return MemoryStore::load().chat.empty(); }, [] { MemoryStore::save(PetMemory()); }},
        {"personality.json", [] { return PersonalityStore::url(); }, PersonalityStore::maxFileBytes,
         R"({"name":"Pippo","personality":"","style":"","interests":[],"talkativeness":0.5,"spontaneousEnabled":true,)"
         R"("spontaneousMinIntervalSec":60,"spontaneousMaxIntervalSec":120,)",
         [] { return PersonalityStore::load().name != "Pippo"; },
         [] { PersonalityStore::save(PersonalitySettings()); }},
        {"personality.en.json", [] { return EnglishPersonalityStore::url(); }, EnglishPersonalityStore::maxFileBytes,
         R"({"style":"dry",)", [] { return !EnglishPersonalityStore::load().style.has_value(); },
         [] { EnglishPersonalityStore::save(EnglishPersonalitySettings()); }},
        {"llm.json", [] { return LLMSettingsStore::url(); }, LLMSettingsStore::maxFileBytes, R"({"backend":"zero",)",
         [] {
             CredentialVault vault(std::make_unique<KeychainSelfTest::FakeBackend>(), QStringList{});
             return LLMSettingsStore::load(vault).backend == LLMBackendKind::auto_;
         },
         [] {
             CredentialVault vault(std::make_unique<KeychainSelfTest::FakeBackend>(), QStringList{});
             LLMSettingsStore::save(LLMSettings{}, vault);
         }},
        {"defaults.json", [] { return Paths::configDir() + "/defaults.json"; }, Defaults::maxFileBytes,
         R"({"pet.name":"Pippo",)",
         [] {
             Defaults d(Paths::configDir() + "/defaults.json");
             const bool fresh = !d.contains("pet.name");
             d.setString("pet.name", "Tarbik");
             d.flush();
             return fresh;
         },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = c.path();

        // At the ceiling: read as usual.
        putBytes(path, paddedRecord(c.open, c.ceiling));
        FileUtil::takeNotices();
        EXPECT_FALSE(c.loadGivesDefaults());
        EXPECT_TRUE(asideFiles(path, "toolarge").isEmpty());

        // One byte over: set aside unread.
        const QByteArray big = paddedRecord(c.open, c.ceiling + 1);
        putBytes(path, big);
        FileUtil::takeNotices();
        EXPECT_TRUE(c.loadGivesDefaults());
        const QStringList aside = asideFiles(path, "toolarge");
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = QFileInfo(path).absolutePath() + "/" + aside.front();
        EXPECT_EQ(rawBytes(asidePath), big);
        const auto notices = FileUtil::takeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].kind, FileUtil::Notice::Kind::setAside);
        EXPECT_EQ(notices[0].reason, FileUtil::AsideReason::tooLarge);
        EXPECT_EQ(QFileInfo(notices[0].path).fileName(), c.name);
        EXPECT_TRUE(FileUtil::takeNotices().empty());

        c.save();
        BackgroundWriter::drain();
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_LT(QFileInfo(path).size(), 4096);
        EXPECT_FALSE(QFile::exists(path + ".bak"));
        EXPECT_EQ(rawBytes(asidePath), big);
    }
}

// The diary over its ceiling is set aside and a new one is written from the personality.
TEST(RecordCeiling, AnOversizedDiaryIsSetAsideAndWrittenAfresh) {
    TempHome home;
    const QByteArray big = QByteArray("# Chi sono\nSono Pippo.\n") + QByteArray(TarbikMDStore::maxFileBytes, 'x');
    putBytes(TarbikMDStore::url(), big);
    const QString diary = TarbikMDStore::loadOrCreate(PersonalitySettings{});
    EXPECT_FALSE(diary.contains("Pippo"));
    EXPECT_EQ(rawBytes(TarbikMDStore::url()), diary.toUtf8());
    const QStringList aside = asideFiles(TarbikMDStore::url(), "toolarge");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(rawBytes(Paths::dataFile(aside.front())), big);
}

// When the folder will not let it be renamed, a file over its ceiling stays where it is and no save
// replaces it.
TEST(RecordCeiling, AnOversizedFileThatCannotBeMovedIsHeld) {
    TempHome home;
    const QString path = Persistence::url();
    const QByteArray big = paddedRecord(R"({"xp":42,)", Persistence::maxFileBytes + 10);
    putBytes(path, big);
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    FileUtil::takeNotices();
    {
        ReadDenied denied;
        EXPECT_FALSE(Persistence::load().has_value());
        Persistence::save(PetStats());
        BackgroundWriter::drain();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(rawBytes(path), big);
    EXPECT_TRUE(FileUtil::isHeld(path));
    const auto notices = FileUtil::takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, FileUtil::Notice::Kind::held);
    FileUtil::release(path);
}

// Only a regular file is opened. A pipe in a record's place used to block the start for good and a
// device to be read without end; both are now held, untouched, and told like an unreadable file.
TEST(RecordCeiling, SomethingOtherThanAFileInARecordsPlaceIsHeldUnopened) {
    TempHome home;
    const QString pipe = Persistence::url();
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = MemoryStore::url();
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    FileUtil::takeNotices();

    EXPECT_FALSE(Persistence::load().has_value());
    EXPECT_TRUE(MemoryStore::load().chat.empty());
    Persistence::save(PetStats());
    MemoryStore::save(PetMemory());
    BackgroundWriter::drain();

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(device).isSymLink());
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), "/dev/zero");
    const auto notices = FileUtil::takeNotices();
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& n : notices) EXPECT_EQ(n.kind, FileUtil::Notice::Kind::held);
    FileUtil::release(pipe);
    FileUtil::release(device);
}

// A file first found unreadable and then set aside is told once, as set aside; a file held twice is
// told once.
TEST(RecordCeiling, NoticesAreToldOnceEach) {
    TempHome home;
    const QString a = Paths::dataFile("a.json"), b = Paths::dataFile("b.json");
    putBytes(a, "x");
    putBytes(b, "y");
    FileUtil::takeNotices();
    FileUtil::hold(a, "prova");
    FileUtil::hold(b, "prova");
    FileUtil::hold(b, "ancora");
    ASSERT_FALSE(FileUtil::moveAside(a, 1700000000).isEmpty());
    const auto notices = FileUtil::takeNotices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(QFileInfo(notices[0].path).fileName(), "b.json");
    EXPECT_EQ(notices[0].kind, FileUtil::Notice::Kind::held);
    EXPECT_EQ(QFileInfo(notices[1].path).fileName(), "a.json");
    EXPECT_EQ(notices[1].kind, FileUtil::Notice::Kind::setAside);
    EXPECT_EQ(notices[1].movedTo, a + ".corrupt-1700000000");
    EXPECT_TRUE(FileUtil::takeNotices().empty());
    FileUtil::release(b);
}

// Each folder level the program makes is 0700 from its first moment, whatever the umask; a folder
// that was there keeps its mode.
TEST(RecordCeiling, PrivateFoldersAreMadeOwnerOnlyUnderAnyUmask) {
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        TempHome home;
        const QString existing = home.path() + "/c";
        ASSERT_TRUE(QDir().mkpath(existing));
        ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
        const mode_t before = ::umask(mask);
        const bool made = FileUtil::makePrivateDir(existing + "/d/e");
        ::umask(before);
        ASSERT_TRUE(made);
        for (const QString& level : {existing + "/d", existing + "/d/e"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << level.toStdString();
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0705u);
    }
}

// The settings folder does not exist before the first setting is saved; it is born private.
TEST(RecordCeiling, TheSettingsFolderIsPrivateFromItsFirstWrite) {
    TempHome home;
    ASSERT_FALSE(QFileInfo::exists(Paths::configDir()));
    const mode_t before = ::umask(022);
    const bool written = FileUtil::writeAtomically(Paths::configDir() + "/defaults.json", "{}");
    ::umask(before);
    ASSERT_TRUE(written);
    for (const QString& level : {home.path() + "/config", Paths::configDir()}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << level.toStdString();
    }
}
