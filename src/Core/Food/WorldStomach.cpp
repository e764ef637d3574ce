// The pet's belly is the user's Trash: its record is brought up to date in the background at
// start-up (forced) and every 30 s (at most every five minutes, as the store itself allows).

#include <QFileInfo>
#include <QThreadPool>

#include "Core/World/World.h"
#include "Storage/StomachStore.h"

void World::refreshStomach(bool force) {
    // The store (and so its folder) is settled here, on the calling thread; listing the Trash and
    // writing the record never touch the frame. A record whose folder is gone is not brought back.
    StomachStore& store = StomachStore::shared();
    QThreadPool::globalInstance()->start([&store, force] {
        if (QFileInfo(QFileInfo(store.url()).absolutePath()).isDir()) store.refresh(force);
    });
}
