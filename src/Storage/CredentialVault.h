#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <QString>
#include <QStringList>

#include "Storage/CredentialBackend.h"

// The user's own secrets (API keys), all in one backend item "credentials" whose text is a JSON
// object from account name to secret, so that a launch costs one read. Items of the older
// one-per-secret layout are migrated into it on first load and then deleted. The vault never
// overwrites an item it could not read: a refused or unreadable keychain makes it unavailable for
// the rest of the process.
//
// A vault may have a fallback vault (the 0600 file in the config folder): while this one is
// unavailable, or when a write to it fails, secrets go there instead, so that they never have to be
// kept in clear in a settings file.
//
// Every operation holds the vault's lock for its whole duration, backend calls included.
class CredentialVault {
public:
    using Dictionary = std::map<QString, QString>;

    static QStringList defaultLegacyAccounts();

    explicit CredentialVault(std::unique_ptr<CredentialBackend> backend,
                             QStringList legacyAccounts = defaultLegacyAccounts(),
                             std::unique_ptr<CredentialVault> fallback = nullptr);
    ~CredentialVault();
    CredentialVault(const CredentialVault&) = delete;
    CredentialVault& operator=(const CredentialVault&) = delete;

    // The stored secret, or nothing (absent, or no store could be read).
    std::optional<QString> get(const QString& account);
    // The secret as this vault's own backend holds it, leaving the fallback out.
    std::optional<QString> getOwn(const QString& account);
    // Sets the secret; an absent or empty value removes it. True when the vault (or its fallback)
    // now holds the requested state: only then may a caller drop the secret from its own storage.
    bool set(const std::optional<QString>& value, const QString& account);

    // Loads if needed; true when this vault's own backend refused for this process.
    bool isUnavailable();
    // The backend that answers for `account` now: this vault's, or the fallback's while this one is
    // unavailable.
    QString activeBackendName();

    CredentialBackend& backend() { return *backend_; }
    CredentialVault* fallback() { return fallback_.get(); }

private:
    enum class Phase { notLoaded, loaded, unavailable };

    void loadLocked();
    Phase migrateLegacyLocked();
    bool writeUnifiedLocked(const Dictionary& dict);

    std::unique_ptr<CredentialBackend> backend_;
    QStringList legacyAccounts_;
    std::unique_ptr<CredentialVault> fallback_;
    std::mutex lock_;
    Phase phase_ = Phase::notLoaded;
    Dictionary dict_;
};
