#include "Storage/MemoryStore.h"

#include "Model/JsonAdapters.h"
#include "Model/PetMemory.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace MemoryStore {

QString url() { return Paths::dataFile(QStringLiteral("memory.json")); }

PetMemory load() {
    return JsonStoreFile::load<PetMemory>(url(), "MemoryStore.load", [](const nlohmann::json& j) {
               return j.get<PetMemory>();
           }).value_or(PetMemory{});
}

void save(const PetMemory& memory) {
    try {
        FileUtil::writeAtomically(url(), Json::compact(nlohmann::json(memory)));
    } catch (const nlohmann::json::exception&) {
    }
}

}  // namespace MemoryStore
