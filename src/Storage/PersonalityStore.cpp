/*
 * Stores one settings object as pretty-printed JSON at a fixed path, and returns default settings
 * whenever the shared loader yields none.
 */
#include "Storage/PersonalityStore.h"

#include "Model/JsonAdapters.h"
#include "Model/PersonalitySettings.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace PersonalityStore {

QString url() { return Paths::dataFile(QStringLiteral("personality.json")); }

PersonalitySettings load() {
    return JsonStoreFile::load<PersonalitySettings>(url(), "PersonalityStore.load", maxFileBytes, [](const nlohmann::json& j) {
               return j.get<PersonalitySettings>();
           }).value_or(PersonalitySettings{});
}

void save(const PersonalitySettings& settings) {
    try {
        // The text is built before the writer is entered, so a conversion that throws leaves the
        // previous file untouched.
        FileUtil::writeAtomically(url(), Json::pretty(nlohmann::json(settings.bounded())));
    } catch (const nlohmann::json::exception&) {
    }
}

}  // namespace PersonalityStore
