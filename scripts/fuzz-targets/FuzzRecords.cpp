// Records read from the data folder: whatever decodes must encode and decode back to itself, so a
// saved file always reads at the next start.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <nlohmann/json.hpp>

#include "Model/ClipboardEntry.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Model/JsonAdapters.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"

namespace {

template <class T>
void roundTrip(const nlohmann::json& j) {
    T first;
    try {
        first = j.get<T>();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    const QByteArray written = Json::compact(nlohmann::json(first));
    const auto again = Json::parse(written);
    if (!again) std::abort();
    T second;
    try {
        second = again->get<T>();
    } catch (const nlohmann::json::exception&) {
        std::abort();  // written, then refused: the next start would lose it
    }
    if (Json::compact(nlohmann::json(second)) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto j = Json::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!j) return 0;
    roundTrip<PetStats>(*j);
    roundTrip<PetMemory>(*j);
    roundTrip<PersonalitySettings>(*j);
    roundTrip<EnglishPersonalitySettings>(*j);
    roundTrip<std::vector<ClipboardEntry>>(*j);
    return 0;
}
