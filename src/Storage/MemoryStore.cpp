#include "Storage/MemoryStore.h"

#include <string_view>

#include <QIODevice>

#include "Model/JsonAdapters.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace {

bool put(QIODevice& out, std::string_view text) {
    return out.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// One list as its key, its records one by one and the punctuation between them.
template <class T>
bool writeList(QIODevice& out, std::string_view opening, const std::vector<T>& list) {
    if (!put(out, opening)) return false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0 && !put(out, ",")) return false;
        if (!put(out, nlohmann::json(list[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
            return false;
    }
    return put(out, "]");
}

// The bytes the compact encoding of the whole memory gives (its keys in the same order), written a
// record at a time: at its caps the memory is tens of MB as text and more as a parsed tree, and the
// writer thread would otherwise hold both at once.
bool writeMemory(QIODevice& out, const PetMemory& memory) {
    try {
        return writeList(out, R"({"chat":[)", memory.chat) && writeList(out, R"(,"food":[)", memory.food) &&
               writeList(out, R"(,"milestones":[)", memory.milestones) &&
               (memory.waiting.empty() || writeList(out, R"(,"waiting":[)", memory.waiting)) && put(out, "}");
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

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
        FileUtil::writeAtomically(path, [&capped](QIODevice& out) { return writeMemory(out, capped); });
    });
}

}  // namespace MemoryStore
