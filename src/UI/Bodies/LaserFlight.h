#pragma once

class QPainter;
class World;

// A procedural pet flying after the laser dot in free pursuit leans toward the dot, and the pets of
// the flying realms grow a pair of flapping wings behind the body.
namespace LaserFlight {

bool isFlying(const World& world);
// The lean in radians, counter-clockwise in world coordinates; 0 unless flying.
double tiltAngle(const World& world);
// Both wings of realm `realm` for the flap clock `now` (seconds); nothing unless flying with wings.
void drawWings(QPainter& p, const World& world, int realm, double now);

}  // namespace LaserFlight
