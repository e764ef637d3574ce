#include "Storage/LLMSettingsStore.h"

#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Storage/CredentialVault.h"
#include "Storage/JsonStoreFile.h"
#include "Storage/KeychainStore.h"

TARBIK_DEFINE_LOG(lcLLMSettingsStore, "llmsettingsstore")

namespace {

const QString geminiAccount = QStringLiteral("gemini-api-key");
const QString ttsAccount = QStringLiteral("tts-key");

}  // namespace

namespace LLMSettingsStore {

QString url() { return Paths::dataFile(QStringLiteral("llm.json")); }

LLMSettings load(CredentialVault& vault) {
    // An unreadable file is held (never replaced this run); an undecodable one is moved aside, both
    // logged, and the built-in settings are used.
    LLMSettings settings = JsonStoreFile::load<LLMSettings>(url(), "LLMSettingsStore.load", maxFileBytes, [](const nlohmann::json& j) {
                               return j.get<LLMSettings>();
                           }).value_or(LLMSettings{});
    if (auto key = vault.get(geminiAccount)) settings.geminiApiKey = std::move(key);
    if (auto key = vault.get(ttsAccount)) settings.googleTTSApiKey = std::move(key);
    return settings;
}

LLMSettings load() { return load(KeychainStore::vault()); }

void save(const LLMSettings& settings, CredentialVault& vault) {
    LLMSettings copy = settings;
    // The file never carries a key, not even when no store would take it: the caller keeps the key
    // in memory for this run, and the user is told through the log.
    if (!vault.set(settings.geminiApiKey, geminiAccount))
        qCWarning(lcLLMSettingsStore).noquote() << "LLMSettingsStore.save: chiave del modello non salvata";
    if (!vault.set(settings.googleTTSApiKey, ttsAccount))
        qCWarning(lcLLMSettingsStore).noquote() << "LLMSettingsStore.save: chiave della voce non salvata";
    copy.geminiApiKey.reset();
    copy.googleTTSApiKey.reset();
    try {
        FileUtil::writeAtomically(url(), Json::compact(nlohmann::json(copy)));
    } catch (const nlohmann::json::exception&) {
    }
}

void save(const LLMSettings& settings) { save(settings, KeychainStore::vault()); }

}  // namespace LLMSettingsStore
