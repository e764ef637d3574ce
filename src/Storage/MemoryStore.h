#pragma once

#include <QString>

struct PetMemory;

// memory.json: the pet's chat, food and milestone histories, written whole and atomically.
namespace MemoryStore {

QString url();
// 300 chat lines (bubble-sized answers, typed questions), 200 meals and 100 milestones: some 250 KB
// in heavy use. A file beyond this is set aside unread; one just under it made of nothing but tiny
// values (the costliest shape to parse) takes the whole pet to some 120 MB at start.
inline constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

// The stored memory; empty when the file is missing or does not decode. An undecodable file is
// moved aside (memory.json.corrupt-<unix seconds>) so the next save cannot erase its lines.
PetMemory load();
// Writes the whole memory, compact. Silent on failure.
void save(const PetMemory& memory);

}  // namespace MemoryStore
