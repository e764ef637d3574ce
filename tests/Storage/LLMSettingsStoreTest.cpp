/*
 * Checks how LLMSettingsStore splits settings between two places: the plain fields go to the JSON
 * file at url(), the two API keys go to a CredentialVault. Saving hands the keys to the vault,
 * which tries the fake keychain and then its fallback file; loading joins both halves again. A
 * vault remembers what it has read, so a test that stands for a later run builds a second
 * SettingsStoreRig on the same fallback path. TempHome is made first, as the fallback path is
 * built from it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "Platform/FileUtil.h"
#include "Storage/CredentialVault.h"
#include "Storage/FileCredentialBackend.h"
#include "Storage/KeychainSelfTest.h"
#include "Storage/LLMSettingsStore.h"
#include "support/TempHome.h"

using KeychainSelfTest::FakeBackend;

namespace {

struct SettingsStoreRig {
    // Owned by the vault through the moved fake; usable only while the rig lives.
    FakeBackend* keychain;
    std::unique_ptr<CredentialVault> vault;
    explicit SettingsStoreRig(const QString& fallbackFile) {
        auto fake = std::make_unique<FakeBackend>();
        keychain = fake.get();
        auto file = std::make_unique<CredentialVault>(std::make_unique<FileCredentialBackend>(fallbackFile), QStringList{});
        vault = std::make_unique<CredentialVault>(std::move(fake), CredentialVault::defaultLegacyAccounts(),
                                                  std::move(file));
    }
};

QByteArray fileBytes() { return FileUtil::read(LLMSettingsStore::url()).value_or(QByteArray()); }

}  // namespace

TEST(LLMSettingsStore, DefaultsAndTheVaultsKeyWins) {
    TempHome home;
    SettingsStoreRig r(home.path() + "/config/credentials.json");
    const LLMSettings fresh = LLMSettingsStore::load(*r.vault);
    EXPECT_EQ(fresh.backend, LLMBackendKind::auto_);
    EXPECT_FALSE(fresh.geminiApiKey || fresh.googleTTSApiKey);

    ASSERT_TRUE(FileUtil::writeAtomically(LLMSettingsStore::url(), R"({"backend":"gemini","geminiApiKey":"file"})"));
    SettingsStoreRig later(home.path() + "/config/credentials.json");  // the vault reads once per process
    later.keychain->items["credentials"] = R"({"gemini-api-key":"vault"})";
    const LLMSettings s = LLMSettingsStore::load(*later.vault);
    EXPECT_EQ(s.backend, LLMBackendKind::gemini);
    // The file's "geminiApiKey" loses to the vault's value when both are present.
    EXPECT_EQ(s.geminiApiKey, QString("vault"));
}

TEST(LLMSettingsStore, KeysNeverLandInTheFile) {
    TempHome home;
    const QString fallback = home.path() + "/config/credentials.json";
    LLMSettings s;
    s.backend = LLMBackendKind::gemini;
    s.geminiApiKey = "AIza-segreta";
    s.googleTTSApiKey = "tts-segreta";
    s.geminiModel = "gemini-2.5-flash";

    {  // the keychain takes them
        SettingsStoreRig r(fallback);
        LLMSettingsStore::save(s, *r.vault);
        EXPECT_EQ(fileBytes(), R"({"backend":"gemini","geminiModel":"gemini-2.5-flash"})");
        EXPECT_EQ(LLMSettingsStore::load(*r.vault), s);
        // The fallback file is not even created when the keychain accepts the keys.
        EXPECT_FALSE(FileUtil::read(fallback));
    }
    {  // the keychain refuses: the 0600 file takes them, llm.json still has none
        SettingsStoreRig r(fallback);
        r.keychain->failing["credentials"] = CredentialBackend::interactionNotAllowed;
        LLMSettingsStore::save(s, *r.vault);
        EXPECT_EQ(fileBytes(), R"({"backend":"gemini","geminiModel":"gemini-2.5-flash"})");
        EXPECT_TRUE(FileUtil::read(fallback)->contains("AIza-segreta"));
        // A new vault has nothing in memory, so the keys it returns were read from the fallback
        // file.
        SettingsStoreRig later(fallback);
        later.keychain->failing["credentials"] = CredentialBackend::interactionNotAllowed;
        EXPECT_EQ(LLMSettingsStore::load(*later.vault), s);
    }
    {  // both stores fail: the key is lost for the next run rather than written in clear
        SettingsStoreRig r(home.path() + "/config/not-a-dir/x/credentials.json");
        // A regular file where a folder is needed: credentials.json cannot be created under it, so
        // the fallback fails along with the keychain.
        ASSERT_TRUE(FileUtil::writeAtomically(home.path() + "/config/not-a-dir", "file"));
        r.keychain->writeFails = true;
        LLMSettingsStore::save(s, *r.vault);
        // Both sample keys contain "segreta", so one search covers them.
        EXPECT_FALSE(fileBytes().contains("segreta"));
    }
}

TEST(LLMSettingsStore, AnAbsentKeyIsRemovedAndABadFileGivesDefaultsUntilTheNextSave) {
    TempHome home;
    SettingsStoreRig r(home.path() + "/config/credentials.json");
    r.keychain->items["credentials"] = R"({"gemini-api-key":"g","tts-key":"t"})";
    LLMSettings s;
    s.geminiApiKey = "g";
    LLMSettingsStore::save(s, *r.vault);
    // googleTTSApiKey is unset in s, and saving turns that into the removal of "tts-key".
    EXPECT_EQ(r.keychain->items["credentials"], R"({"gemini-api-key":"g"})");

    ASSERT_TRUE(FileUtil::writeAtomically(LLMSettingsStore::url(), "{ non json"));
    EXPECT_EQ(LLMSettingsStore::load(*r.vault).backend, LLMBackendKind::auto_);
    s.backend = LLMBackendKind::zero;
    LLMSettingsStore::save(s, *r.vault);
    // geminiApiKey is still "g" here, yet only the backend is written: the key stays out and the
    // unset model is omitted.
    EXPECT_EQ(fileBytes(), R"({"backend":"zero"})");
    // The bad file was kept aside, not written over.
    const QStringList aside = QDir(QFileInfo(LLMSettingsStore::url()).absolutePath())
                                  .entryList({"llm.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(FileUtil::read(QFileInfo(LLMSettingsStore::url()).absolutePath() + "/" + aside.front()), "{ non json");
}
