// The pet's belly is the user's Trash: its record is brought up to date in the background at
// start-up (forced) and every 30 s (at most every five minutes, as the store itself allows).

#include <QThreadPool>

#include "Core/World/World.h"
#include "Storage/StomachStore.h"

void World::refreshStomach(bool force) {
    // Listing the Trash and writing the record never touch the frame.
    QThreadPool::globalInstance()->start([force] { StomachStore::shared().refresh(force); });
}
