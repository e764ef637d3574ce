// The pet's belly is the user's Trash: its record is brought up to date in the background at
// start-up (forced) and every 30 s (at most every five minutes, as the store itself allows).

#include "Core/World/World.h"
#include "Platform/BackgroundWriter.h"
#include "Storage/StomachStore.h"

void World::refreshStomach(bool force) {
    // The store (and so its folder) is settled here, on the calling thread; listing the Trash and
    // writing the record go to the file writer's thread, never the frame's, and are done before the
    // writer is emptied at the end (of the program, or of a test's home): a record is never written
    // into a folder that is already going.
    StomachStore& store = StomachStore::shared();
    BackgroundWriter::write(store.url(), [&store, force] { store.refresh(force); });
}
