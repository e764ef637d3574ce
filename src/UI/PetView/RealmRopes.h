#pragma once

#include <QPainter>

#include "Geometry/Point.h"

// The line a swinging pet hangs from in its realm's own look: a vine, a data cable, a water jet…
// The first ten realms use fixed sizes in points; the later ones grow with the pet's body radius so
// they match a sprite skin's size.
namespace RealmRopes {

// Whether realm `k` has a look of its own (the others hang from the plain rope).
bool hasLook(int k);

// Draws realm `k`'s rope from `anchor` to `grip` (y-up points). `phase` runs 0…1 once a second;
// `radius` is the pet's body radius and `stateTimer` the seconds spent swinging.
void draw(QPainter& p, int k, Point anchor, Point grip, double phase, double radius, double stateTimer);

}  // namespace RealmRopes
