#pragma once

#include <QString>

struct PetMemory;

// memory.json: the pet's chat, food and milestone histories, written whole and atomically.
namespace MemoryStore {

QString url();

// The stored memory; empty when the file is missing or does not decode. An undecodable file is
// moved aside (memory.json.corrupt-<unix seconds>) so the next save cannot erase its lines.
PetMemory load();
// Writes the whole memory, compact. Silent on failure.
void save(const PetMemory& memory);

}  // namespace MemoryStore
