#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Storage/CredentialVault.h"
#include "Storage/FileCredentialBackend.h"
#include "Storage/KeyPlace.h"
#include "Storage/KeychainSelfTest.h"
#include "support/TempHome.h"

using KeychainSelfTest::FakeBackend;

// The place follows the vault's real state: a keyring that answers, else a usable private file,
// else neither; the file is named as the user finds it, under "~".
TEST(KeyPlace, FollowsTheVaultsRealState) {
    TempHome home;
    const QString path = home.path() + "/config/Tarbik/credentials.json";
    struct Case {
        int32_t keyring;      // the keyring's answer to the first read
        QByteArray fileText;  // the private file's bytes (empty: no file yet)
        KeyPlace::Kind kind;
    };
    for (const Case& c : {Case{CredentialBackend::itemNotFound, {}, KeyPlace::Kind::keyring},
                          Case{CredentialBackend::notAvailable, {}, KeyPlace::Kind::privateFile},
                          Case{CredentialBackend::interactionNotAllowed, "{}", KeyPlace::Kind::privateFile},
                          Case{CredentialBackend::notAvailable, "non è json", KeyPlace::Kind::nowhere}}) {
        QFile::remove(path);
        if (!c.fileText.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.fileText);
        }
        auto fake = std::make_unique<FakeBackend>();
        if (c.keyring != CredentialBackend::itemNotFound) fake->failing["credentials"] = c.keyring;
        auto file = std::make_unique<CredentialVault>(std::make_unique<FileCredentialBackend>(path), QStringList{});
        CredentialVault vault(std::move(fake), CredentialVault::defaultLegacyAccounts(), std::move(file));
        const KeyPlace::Place place = KeyPlace::of(vault);
        EXPECT_EQ(place.kind, c.kind) << c.keyring << " " << c.fileText.constData();
        EXPECT_EQ(place.file, QStringLiteral("~/config/Tarbik/credentials.json"));
    }
    const KeyPlace::Place file{KeyPlace::Kind::privateFile, "~/.config/Tarbik/credentials.json"};
    EXPECT_EQ(KeyPlace::dialogLine(file),
              "Il portachiavi di sistema non risponde: la key resta solo su questo computer, nel file "
              "~/.config/Tarbik/credentials.json, leggibile solo da te (mai in llm.json).");
    EXPECT_FALSE(KeyPlace::settingsLine(file).contains("nel portachiavi di sistema."));
    EXPECT_TRUE(KeyPlace::dialogLine({KeyPlace::Kind::keyring, {}}).contains("mai in chiaro nei file di Tarbik"));
    EXPECT_TRUE(KeyPlace::dialogLine({KeyPlace::Kind::nowhere, "~/x"}).contains("non resterebbe salvata"));
}

// A saved key is named where it is: in the keyring, or in the private file it went to while the
// keyring refused (also once the keyring answers again); no saved key, no place.
TEST(KeyPlace, ASavedKeyIsFoundWhereItIs) {
    TempHome home;
    const QString path = home.path() + "/config/Tarbik/credentials.json";
    struct Case {
        const char* name;
        const char* keyringItem;  // the keyring's one item (empty: none)
        int32_t keyring;          // the keyring's answer to a read when it holds no item
        QByteArray fileText;
        std::optional<KeyPlace::Kind> kind;
    };
    const Case cases[] = {
        {"in the keyring", R"({"gemini-api-key":"k"})", CredentialBackend::itemNotFound, R"({"credentials":"{}"})", KeyPlace::Kind::keyring},
        {"keyring refusing, key in the file", "", CredentialBackend::notAvailable, R"({"credentials":"{\"gemini-api-key\":\"k\"}"})",
         KeyPlace::Kind::privateFile},
        {"keyring back, key still in the file", "", CredentialBackend::itemNotFound,
         R"({"credentials":"{\"gemini-api-key\":\"k\"}"})", KeyPlace::Kind::privateFile},
        {"only another key saved", R"({"tts-key":"t"})", CredentialBackend::itemNotFound, {}, std::nullopt},
        {"nothing saved", "", CredentialBackend::notAvailable, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (!c.fileText.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.fileText);
        }
        auto fake = std::make_unique<FakeBackend>();
        if (*c.keyringItem) fake->items["credentials"] = QString::fromUtf8(c.keyringItem);
        else if (c.keyring != CredentialBackend::itemNotFound) fake->failing["credentials"] = c.keyring;
        auto file = std::make_unique<CredentialVault>(std::make_unique<FileCredentialBackend>(path), QStringList{});
        CredentialVault vault(std::move(fake), CredentialVault::defaultLegacyAccounts(), std::move(file));
        const std::optional<KeyPlace::Place> place = KeyPlace::ofSavedKey(vault, "gemini-api-key");
        ASSERT_EQ(place.has_value(), c.kind.has_value());
        if (!place) continue;
        EXPECT_EQ(place->kind, *c.kind);
        EXPECT_EQ(place->file, QStringLiteral("~/config/Tarbik/credentials.json"));
    }
}
