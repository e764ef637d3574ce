#pragma once

#include <memory>

#include <QString>

class CredentialVault;

// The program's credential vault: the Secret Service under the service name "Tarbik", falling back
// to the 0600 file in the config folder while the keychain is missing, locked or refusing.
namespace KeychainStore {

// The shared vault, created on first use; nothing is read until its first get or set.
CredentialVault& vault();

// A vault built the same way over the given service name and fallback file (the self-test uses
// its own, so it never touches the user's secrets).
std::unique_ptr<CredentialVault> makeVault(const QString& service, const QString& fallbackFile);

}  // namespace KeychainStore
