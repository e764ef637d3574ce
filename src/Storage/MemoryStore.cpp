#include "Storage/MemoryStore.h"

#include "Model/JsonAdapters.h"
#include "Model/PetMemory.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace MemoryStore {

QString url() { return Paths::dataFile(QStringLiteral("memory.json")); }

PetMemory load() {
    PetMemory memory = JsonStoreFile::load<PetMemory>(url(), "MemoryStore.load", maxFileBytes, [](const nlohmann::json& j) {
                           return j.get<PetMemory>();
                       }).value_or(PetMemory{});
    // A file written by hand or by an older program can hold any number of lines: the caps apply
    // from the start, not only from the next line added.
    auto cap = [](auto& list, int limit) {
        if (list.size() > size_t(limit)) list.erase(list.begin(), list.end() - limit);
    };
    cap(memory.chat, PetMemory::chatLimit);
    cap(memory.food, PetMemory::foodLimit);
    cap(memory.milestones, PetMemory::milestoneLimit);
    // So are the lines themselves, which an older program kept at any length.
    for (ChatMessage& line : memory.chat) line.text = ChatMessage::boundedText(line.text);
    return memory;
}

void save(const PetMemory& memory) {
    QByteArray bytes;
    try {
        bytes = Json::compact(nlohmann::json(memory));
    } catch (const nlohmann::json::exception&) {
        return;
    }
    // Written after every line of chat: the disk's wait is not the frame's.
    const QString path = url();
    BackgroundWriter::write(path, [path, bytes] { FileUtil::writeAtomically(path, bytes); });
}

}  // namespace MemoryStore
