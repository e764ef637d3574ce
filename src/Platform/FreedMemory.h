#pragma once

// Memory the program has freed stays with the C library's allocator, counted as the program's own,
// until the allocator is asked to give it back: a pet that lives all day does so now and then.
namespace FreedMemory {

// Returns the freed heap pages to the system; cheap when there is little to return.
void release();

}  // namespace FreedMemory
