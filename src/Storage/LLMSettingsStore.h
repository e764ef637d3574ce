#pragma once

#include <QString>

#include "Brain/LLMSettings.h"

class CredentialVault;

// llm.json in the data folder: the brain settings without their secrets. The cloud and speech keys
// live in the credential vault (the keychain, else its 0600 file) and are never written here.
namespace LLMSettingsStore {

QString url();
// A backend, a few model names and addresses: under 1 KB. A file beyond this is set aside unread.
inline constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// The file's settings (defaults when it is missing or undecodable), with the vault's keys filled in.
LLMSettings load(CredentialVault& vault);
LLMSettings load();  // with KeychainStore::vault()

// Keys into the vault, the rest into llm.json, atomically.
void save(const LLMSettings& settings, CredentialVault& vault);
void save(const LLMSettings& settings);  // with KeychainStore::vault()

}  // namespace LLMSettingsStore
