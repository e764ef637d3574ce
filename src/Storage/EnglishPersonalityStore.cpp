#include "Storage/EnglishPersonalityStore.h"

#include "Model/JsonAdapters.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace EnglishPersonalityStore {

QString url() { return Paths::dataFile(QStringLiteral("personality.en.json")); }

EnglishPersonalitySettings load() {
    return JsonStoreFile::load<EnglishPersonalitySettings>(
               url(), "EnglishPersonalityStore.load", maxFileBytes,
               [](const nlohmann::json& j) { return j.get<EnglishPersonalitySettings>(); })
        .value_or(EnglishPersonalitySettings{});
}

std::optional<EnglishPersonalitySettings> loadIfPresent() {
    return JsonStoreFile::load<EnglishPersonalitySettings>(
        url(), "EnglishPersonalityStore.load", maxFileBytes, [](const nlohmann::json& j) { return j.get<EnglishPersonalitySettings>(); });
}

void save(const EnglishPersonalitySettings& settings) {
    try {
        FileUtil::writeAtomically(url(), Json::pretty(nlohmann::json(settings.bounded())));
    } catch (const nlohmann::json::exception&) {
    }
}

}  // namespace EnglishPersonalityStore
