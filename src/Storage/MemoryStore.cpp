#include "Storage/MemoryStore.h"

#include "Model/JsonAdapters.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace MemoryStore {

QString url() { return Paths::dataFile(QStringLiteral("memory.json")); }

PetMemory load() {
    PetMemory memory = JsonStoreFile::load<PetMemory>(
                           url(), "MemoryStore.load", maxFileBytes,
                           [](const nlohmann::json& j) { return j.get<PetMemory>(); }, nullptr, maxValues)
                           .value_or(PetMemory{});
    // A file written by hand or by an older program can hold any number of lines of any length: the
    // caps apply from the start, not only from the next line added.
    memory.applyCaps();
    return memory;
}

void save(const PetMemory& memory) {
    // Written after every line of chat: neither the encoding nor the disk's wait is the frame's. The
    // copy shares its texts with the world's memory until either changes.
    const QString path = url();
    BackgroundWriter::write(path, [path, memory] {
        PetMemory capped = memory;
        capped.applyCaps();
        // A full memory is tens of MB: its parsed form goes before the write, and the text is
        // written where it is rather than copied.
        std::string text;
        try {
            text = nlohmann::json(capped).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } catch (const nlohmann::json::exception&) {
            return;
        }
        FileUtil::writeAtomically(path, QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    });
}

}  // namespace MemoryStore
