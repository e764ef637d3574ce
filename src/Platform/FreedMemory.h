#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

// Memory the program has freed stays with the C library's allocator, counted as the program's own,
// until the allocator is asked to give it back: a pet that lives all day does so now and then.
namespace FreedMemory {

// Returns the freed heap pages to the system, and lets go of the font files' pages read while a
// glyph was first drawn; cheap when there is little to return.
void release();

// The address ranges of /proc/self/maps text (`maps`) that hold font files or the font
// configuration's caches, mapped read-only and private: their pages are the files' own, as the
// system's file cache keeps them, and can be dropped and read again at no loss.
std::vector<std::pair<quintptr, quintptr>> fontFileRanges(const QByteArray& maps);

}  // namespace FreedMemory
