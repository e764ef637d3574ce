#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Brain/LLMSettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Model/PersonalitySettings.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/CredentialVault.h"
#include "Storage/FileCredentialBackend.h"
#include "Storage/KeychainSelfTest.h"
#include "Storage/LLMSettingsStore.h"
#include "Storage/MemoryStore.h"
#include "Storage/Persistence.h"
#include "Storage/StaleTemporaries.h"
#include "Storage/TarbikMDStore.h"
#include "support/ReadDenied.h"
#include "support/TempHome.h"

namespace {

// Log lines written while it lives.
class UnreadableLog {
public:
    UnreadableLog() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
    }
    ~UnreadableLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static bool mentions(const QString& a, const QString& b) {
        for (const QString& l : lines())
            if (l.contains(a) && l.contains(b)) return true;
        return false;
    }

private:
    QtMessageHandler previous_;
};

void put(const QString& path, const QByteArray& bytes, QFile::Permissions mode) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, mode));
}

QByteArray rawBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QFile::Permissions kWriteOnly = QFile::WriteOwner;
const QFile::Permissions kReadWrite = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

// Each store, given a file it cannot read, starts from its defaults and never writes them over the
// user's data; the log names the file and why.
TEST(UnreadableStores, AnUnreadableFileIsNeverReplaced) {
    struct Case {
        const char* name;
        QString (*path)();
        QByteArray content;
        bool (*loadGivesDefaults)();  // run while the file cannot be read
        void (*save)();
    };
    const Case cases[] = {
        {"state.json", [] { return Persistence::url(); }, R"({"xp":42})",
         [] { return !Persistence::load().has_value(); }, [] { Persistence::save(PetStats()); }},
        {"memory.json", [] { return MemoryStore::url(); },
         R"({"chat":[{"date":"2025-01-01T00:00:00Z","isUser":true,"text":"ciao"}],"food":[],"milestones":[]})",
         [] { return MemoryStore::load().chat.empty(); }, [] { MemoryStore::save(PetMemory()); }},
        {"defaults.json", [] { return Paths::configDir() + "/defaults.json"; }, R"({"pet.name":"Pippo"})",
         [] {
             Defaults d(Paths::configDir() + "/defaults.json");
             const bool fresh = !d.contains("pet.name");
             d.setString("pet.name", "Tarbik");
             d.flush();
             return fresh;
         },
         [] {}},
        {"llm.json", [] { return LLMSettingsStore::url(); }, R"({"backend":"zero"})",
         [] {
             CredentialVault vault(std::make_unique<KeychainSelfTest::FakeBackend>(), QStringList{});
             return LLMSettingsStore::load(vault).backend == LLMBackendKind::auto_;
         },
         [] {
             CredentialVault vault(std::make_unique<KeychainSelfTest::FakeBackend>(), QStringList{});
             LLMSettingsStore::save(LLMSettings{}, vault);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        UnreadableLog log;
        const QString path = c.path();
        put(path, c.content, kWriteOnly);
        {
            ReadDenied denied;
            EXPECT_TRUE(c.loadGivesDefaults());
            c.save();
        }
        EXPECT_EQ(rawBytes(path), c.content);
        EXPECT_FALSE(QFile::exists(path + ".bak"));
        EXPECT_TRUE(UnreadableLog::mentions(c.name, "Permission denied")) << UnreadableLog::lines().join("\n").toStdString();
    }
}

TEST(UnreadableStores, TheStatisticsComeBackOnceTheFileIsReadable) {
    TempHome home;
    put(Persistence::url(), R"({"xp":42})", kWriteOnly);
    {
        ReadDenied denied;
        EXPECT_FALSE(Persistence::load());
        Persistence::save(PetStats());
    }
    ASSERT_TRUE(QFile::setPermissions(Persistence::url(), kReadWrite));
    const auto stats = Persistence::load();
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->xp, 42);
    PetStats next = *stats;
    next.xp = 43;
    Persistence::save(next);
    EXPECT_EQ(Persistence::load()->xp, 43);
}

// Root reads anything, but no one reads a folder as a file.
TEST(UnreadableStores, AFolderInPlaceOfTheFileStays) {
    TempHome home;
    UnreadableLog log;
    ASSERT_TRUE(QDir().mkpath(MemoryStore::url()));
    EXPECT_TRUE(MemoryStore::load().chat.empty());
    PetMemory m;
    m.addChat({QDateTime::currentDateTimeUtc(), true, "ciao", std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(m);
    BackgroundWriter::drain();
    EXPECT_TRUE(QFileInfo(MemoryStore::url()).isDir());
    EXPECT_TRUE(UnreadableLog::mentions("memory.json", "directory")) << UnreadableLog::lines().join("\n").toStdString();
}

TEST(UnreadableStores, CredentialsAndDiaryAreLoggedAndKept) {
    TempHome home;
    UnreadableLog log;
    const QString credentials = home.path() + "/config/credentials.json";
    put(credentials, R"({"gemini-api-key":"segreto"})", kWriteOnly);
    put(TarbikMDStore::url(), "# Chi sono\nSono Pippo.", kWriteOnly);
    QString diary;
    {
        ReadDenied denied;
        FileCredentialBackend backend(credentials);
        EXPECT_FALSE(backend.read("gemini-api-key").text);
        EXPECT_FALSE(backend.write("tts-key", "altro"));
        diary = TarbikMDStore::loadOrCreate(PersonalitySettings{});
    }
    EXPECT_EQ(rawBytes(credentials), R"({"gemini-api-key":"segreto"})");
    EXPECT_TRUE(UnreadableLog::mentions("credentials.json", "Permission denied"));
    EXPECT_TRUE(UnreadableLog::mentions("tarbik.md", "Permission denied"));
    // The user's diary is still on disk, byte for byte, under its name or beside it.
    bool kept = false;
    for (const QString& name : QDir(Paths::dataDir()).entryList({"tarbik.md*"}, QDir::Files))
        kept = kept || rawBytes(Paths::dataFile(name)) == "# Chi sono\nSono Pippo.";
    EXPECT_TRUE(kept);
    EXPECT_FALSE(diary.contains("Pippo"));
}

TEST(UnreadableStores, StaleTemporariesOfTheStoresAreRemovedAtStart) {
    TempHome home;
    const QStringList stale = {Paths::dataFile("state.json.yXRPLY"), Paths::dataFile("memory.json.QwErTy"),
                               Paths::configDir() + "/defaults.json.AbCdEf"};
    const QStringList kept = {Paths::dataFile("state.json"),           Paths::dataFile("state.json.bak"),
                              Paths::dataFile("state.json.corrupt-1700000000"),
                              Paths::dataFile("memory.json.backup"),  // a copy made by hand
                              Paths::dataFile("notes.json.yXRPLY"),   // not one of ours
                              Paths::dataFile("state.json.yXRPL1")};
    for (const QString& p : stale + kept) put(p, "{}", kReadWrite);
    QStringList removed = StaleTemporaries::removeAll();
    removed.sort();
    QStringList expected = stale;
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& p : stale) EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    for (const QString& p : kept) EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
}

TEST(UnreadableStores, MemoryCapsApplyAtLoad) {
    TempHome home;
    nlohmann::json chat = nlohmann::json::array();
    for (int i = 0; i < PetMemory::chatLimit + 500; ++i)
        chat.push_back({{"date", "2025-01-01T00:00:00Z"}, {"isUser", i % 2 == 0}, {"text", std::to_string(i)}});
    nlohmann::json food = nlohmann::json::array();
    for (int i = 0; i < PetMemory::foodLimit + 3; ++i)
        food.push_back({{"date", "2025-01-01T00:00:00Z"}, {"filename", std::to_string(i)}, {"description", ""}, {"accepted", true}});
    const nlohmann::json doc = {{"chat", chat}, {"food", food}, {"milestones", nlohmann::json::array()}};
    put(MemoryStore::url(), QByteArray::fromStdString(doc.dump()), kReadWrite);
    const PetMemory m = MemoryStore::load();
    ASSERT_EQ(int(m.chat.size()), PetMemory::chatLimit);
    EXPECT_EQ(m.chat.front().text, QString::number(500));
    EXPECT_EQ(m.chat.back().text, QString::number(PetMemory::chatLimit + 499));
    ASSERT_EQ(int(m.food.size()), PetMemory::foodLimit);
    EXPECT_EQ(m.food.front().filename, "3");
}
