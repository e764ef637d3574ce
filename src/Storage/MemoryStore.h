#pragma once

#include <QString>

#include "Model/ChatMessage.h"
#include "Model/PetMemory.h"

// memory.json: the pet's chat, food and milestone histories, written whole and atomically.
namespace MemoryStore {

QString url();
// The most the program itself can write, so that no file of its own is ever set aside at the next
// start: every list full and every text and label at its cap, each UTF-16 unit written as a
// six-byte escape (a control character; an emoji takes 4 bytes for its two units, a Chinese
// character 3), plus keys, dates and punctuation. Some 35 MB; real use is a few hundred KB. A larger
// file is no file of ours and is set aside unread.
inline constexpr qint64 kWorstBytesPerUnit = 6;
inline constexpr qint64 maxChatLineBytes =
    128 + (ChatMessage::kMaxTextLength + 3 * PetMemory::kMaxLabelLength) * kWorstBytesPerUnit;
inline constexpr qint64 maxFoodBytes = 128 + 2 * PetMemory::kMaxEntryTextLength * kWorstBytesPerUnit;
inline constexpr qint64 maxMilestoneBytes = 64 + PetMemory::kMaxEntryTextLength * kWorstBytesPerUnit;
// A waiting line names a line of the chat: at most one each.
inline constexpr qint64 maxWaitingBytes = 64 + PetMemory::kMaxLabelLength * kWorstBytesPerUnit;
inline constexpr qint64 maxFileBytes = 64 + PetMemory::chatLimit * maxChatLineBytes +
                                       PetMemory::foodLimit * maxFoodBytes +
                                       PetMemory::milestoneLimit * maxMilestoneBytes +
                                       PetMemory::chatLimit * maxWaitingBytes;
// The JSON values (and keys) a memory may hold: the program's own hold under 7,000, a file of an
// older version with a few thousand lines is still read (and cut to the newest). A file of the
// size above made of nothing but tiny values would take hundreds of MB to parse; one with more
// values than this is set aside unparsed.
inline constexpr qsizetype maxValues = 65536;

// The stored memory; empty when the file is missing or does not decode. An undecodable file is
// moved aside (memory.json.corrupt-<unix seconds>) so the next save cannot erase its lines.
PetMemory load();
// Writes the whole memory, compact, on the writer thread (encoding a full memory takes tens of
// milliseconds), a record at a time: the save never holds the whole text. Silent on failure.
void save(const PetMemory& memory);

}  // namespace MemoryStore
