#include "Storage/KeychainStore.h"

#include "Storage/CredentialVault.h"
#include "Storage/FileCredentialBackend.h"
#include "Storage/SecretServiceBackend.h"

namespace KeychainStore {

std::unique_ptr<CredentialVault> makeVault(const QString& service, const QString& fallbackFile) {
    // The file never held the old one-item-per-secret layout: nothing to migrate there.
    auto file = std::make_unique<CredentialVault>(std::make_unique<FileCredentialBackend>(fallbackFile), QStringList{});
    return std::make_unique<CredentialVault>(std::make_unique<SecretServiceBackend>(service),
                                             CredentialVault::defaultLegacyAccounts(), std::move(file));
}

CredentialVault& vault() {
    // Lives until the process ends; its keychain thread is stopped with the application object.
    static CredentialVault* shared =
        makeVault(QStringLiteral("Tarbik"), FileCredentialBackend::defaultPath()).release();
    return *shared;
}

}  // namespace KeychainStore
