/*
 * Drives CredentialVault through a fake keychain that can refuse reads or fail writes, alone or
 * with a second, file-backed vault behind it. The secrets travel as one JSON object under the item
 * "credentials", so changing one key rewrites the whole object. A test sets up the fake's items
 * and failures before the first vault call, because the vault reads the keychain once and
 * remembers the outcome. The checks then look at both sides: what the vault answers, and which
 * calls and bytes reached the stores.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "Platform/FileUtil.h"
#include "Storage/CredentialVault.h"
#include "Storage/FileCredentialBackend.h"
#include "Storage/KeychainSelfTest.h"
#include "support/TempHome.h"

using KeychainSelfTest::FakeBackend;

namespace {

// A keychain vault over a fake, with a file vault behind it; both fakes stay reachable.
struct Rig {
    // Borrowed: the vault owns the fake, so this pointer is valid only while vault lives.
    FakeBackend* keychain;
    QString filePath;
    std::unique_ptr<CredentialVault> vault;
    explicit Rig(const QString& dir) : filePath(dir + "/credentials.json") {
        auto fake = std::make_unique<FakeBackend>();
        // Taken before the move below, which leaves fake null.
        keychain = fake.get();
        auto file = std::make_unique<CredentialVault>(std::make_unique<FileCredentialBackend>(filePath), QStringList{});
        vault = std::make_unique<CredentialVault>(std::move(fake), CredentialVault::defaultLegacyAccounts(),
                                                  std::move(file));
    }
    QByteArray fileBytes() const { return FileUtil::read(filePath).value_or(QByteArray()); }
};

}  // namespace

TEST(CredentialVault, ARefusingKeychainIsNeverWrittenAndNeverAskedAgain) {
    for (int32_t status : {CredentialBackend::authFailed, CredentialBackend::interactionNotAllowed,
                           CredentialBackend::notAvailable}) {
        auto fake = std::make_unique<FakeBackend>();
        FakeBackend* f = fake.get();
        // The item is there, so the failed get below comes from the refusal and not from an empty
        // keychain.
        f->items["credentials"] = R"({"gemini-api-key":"g"})";
        f->failing["credentials"] = status;
        CredentialVault vault(std::move(fake));
        EXPECT_FALSE(vault.get("gemini-api-key"));
        EXPECT_FALSE(vault.set(QString("x"), "tts-key"));
        EXPECT_FALSE(vault.get("tts-key"));
        EXPECT_TRUE(vault.isUnavailable());
        // Two gets and a set add up to one read: the first refusal settles the matter for this
        // vault.
        EXPECT_EQ(f->reads, QStringList{"credentials"}) << status;  // read once per process
        EXPECT_TRUE(f->writes.isEmpty() && f->deletes.isEmpty());
    }
}

TEST(CredentialVault, AnUnreadableItemIsLeftAsItWas) {
    // Three ways to be unreadable: not JSON, an array instead of an object, and an object whose
    // value is a number.
    for (const char* corrupt : {"non è json", R"(["a"])", R"({"gemini-api-key":5})"}) {
        auto fake = std::make_unique<FakeBackend>();
        FakeBackend* f = fake.get();
        f->items["credentials"] = QString::fromUtf8(corrupt);
        CredentialVault vault(std::move(fake));
        EXPECT_FALSE(vault.set(QString("g"), "gemini-api-key")) << corrupt;
        EXPECT_EQ(f->items["credentials"], QString::fromUtf8(corrupt));
        EXPECT_TRUE(f->writes.isEmpty());
    }
}

TEST(CredentialVault, EmptyValueRemovesAndUnchangedValueMakesNoCall) {
    auto fake = std::make_unique<FakeBackend>();
    FakeBackend* f = fake.get();
    CredentialVault vault(std::move(fake));
    EXPECT_TRUE(vault.set(QString("a"), "tts-key"));
    EXPECT_EQ(f->items["credentials"], R"({"tts-key":"a"})");
    EXPECT_TRUE(vault.set(QString("a"), "tts-key"));
    // Still 1 after the second set: "a" over "a" is dropped before it reaches the keychain.
    EXPECT_EQ(f->writes.size(), 1);
    EXPECT_TRUE(vault.set(QString(""), "tts-key"));
    // Removing the last key writes an empty object; the item itself stays.
    EXPECT_EQ(f->items["credentials"], "{}");
    EXPECT_FALSE(vault.get("tts-key"));
}

TEST(CredentialVault, SecretsGoToTheOwnerOnlyFileWhileTheKeychainRefuses) {
    TempHome home;
    Rig r(home.path() + "/config");
    r.keychain->failing["credentials"] = CredentialBackend::interactionNotAllowed;

    EXPECT_TRUE(r.vault->set(QString("g"), "gemini-api-key"));
    EXPECT_EQ(r.vault->get("gemini-api-key"), QString("g"));
    EXPECT_EQ(r.vault->activeBackendName(), "file");
    EXPECT_TRUE(r.keychain->writes.isEmpty());
    const auto perms = QFileInfo(r.filePath).permissions();
    EXPECT_EQ(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    // The file maps item names to strings, so the vault's own JSON sits inside it as an escaped
    // string.
    EXPECT_EQ(r.fileBytes(), R"({"credentials":"{\"gemini-api-key\":\"g\"}"})");
}

TEST(CredentialVault, AWorkingKeychainTakesOverWhatTheFileHeld) {
    TempHome home;
    Rig r(home.path() + "/config");
    ASSERT_TRUE(FileUtil::writeAtomically(r.filePath, R"({"credentials":"{\"tts-key\":\"old\"}"})", 0600));

    EXPECT_EQ(r.vault->get("tts-key"), QString("old"));  // left there during an earlier outage
    EXPECT_TRUE(r.vault->set(QString("new"), "tts-key"));
    EXPECT_EQ(r.keychain->items["credentials"], R"({"tts-key":"new"})");
    // Once the keychain has the new value the file's copy is emptied, which leaves no stale "old"
    // behind.
    EXPECT_EQ(r.fileBytes(), R"({"credentials":"{}"})");
    EXPECT_EQ(r.vault->get("tts-key"), QString("new"));

    // A keychain whose write fails: the file keeps the secret instead.
    r.keychain->writeFails = true;
    EXPECT_TRUE(r.vault->set(QString("g"), "gemini-api-key"));
    EXPECT_EQ(r.vault->get("gemini-api-key"), QString("g"));
}

TEST(CredentialVault, ACorruptFallbackFileIsNeitherReadNorOverwritten) {
    TempHome home;
    Rig r(home.path() + "/config");
    r.keychain->failing["credentials"] = CredentialBackend::notAvailable;
    ASSERT_TRUE(FileUtil::writeAtomically(r.filePath, "{ rotto", 0600));
    EXPECT_FALSE(r.vault->get("gemini-api-key"));
    EXPECT_FALSE(r.vault->set(QString("g"), "gemini-api-key"));
    EXPECT_EQ(r.fileBytes(), "{ rotto");
}
