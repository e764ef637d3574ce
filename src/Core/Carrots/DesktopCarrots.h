#pragma once

#include <QString>

class World;

// Desktop carrots: food the pet earns while the user works without pause in one application, or
// gets on demand. The world's per-frame carrot update counts the deep work, spawns carrots and
// eats the ones the pet touches; the walking step takes the pet to them.
namespace DesktopCarrots {

struct Spot {
    double x = 0;
    double y = 0;
    QString source;  // floor, floor-abbiocco, floor-pinned, window-top, desktop-icon
};

// At most this many carrots wait on the desktop; a new one pushes out the oldest.
inline constexpr int cap = 20;

void spawn(World& w);
Spot pickSpawnPosition(World& w);
void collectOnContact(World& w);
// The game-mode grab: walk to the nearest carrot when it is closer than 200 pt.
void tryGrabClosest(World& w);

}  // namespace DesktopCarrots
