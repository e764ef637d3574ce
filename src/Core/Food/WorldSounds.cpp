#include "Core/World/Services/SoundPlayer.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"

bool World::petSoundsEnabled() const {
    // Absent or not a Boolean: sounds on.
    return defaults().boolValue(QStringLiteral("PetSounds.enabled"), true);
}

void World::playSystemSound(const QString& name) {
    if (petSoundsEnabled()) services_.sounds->play(name);
}
