#pragma once

#include <optional>

#include <QString>

struct PetStats;

// The statistics store, state.json in the data folder: the careful one. Before every save the
// previous file is copied to state.json.bak; a file that does not decode is moved aside rather
// than overwritten.
namespace Persistence {

QString url();
// One statistics object is about 1 KB (a few KB with every stone and accessory); anything beyond this
// is no file the program wrote, and is set aside unread. A hostile file just under it still parses in
// well under 100 MB.
inline constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// The statistics with exactly 17 DNA weights; nothing when the file is missing, unreadable or
// undecodable (then moved aside as state.json.corrupt-<unix seconds>).
std::optional<PetStats> load();
// Copies the previous file to state.json.bak, then writes state.json atomically. Silent on failure.
void save(const PetStats& stats);

}  // namespace Persistence
