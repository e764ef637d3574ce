#pragma once

class Pet;
class QPainter;

// The two ascensions at the end of the pet's growth, drawn in place of its body, and the halo a sage
// keeps afterwards. Pure functions of the pet's fields and a clock, in world coordinates (y up).
namespace Ascensions {

// The phoenix: an ember that unfolds into a bird of fire, flies to `screenMidX` and is reborn.
// `viewWidth` and `viewHeight` size the flight's sway and arc; the arc bends toward `screenMidY`.
void drawPhoenix(QPainter& p, const Pet& pet, double radius, double screenMidX, double screenMidY, double viewWidth,
                 double viewHeight);

// The sage: aura, ground rings, motes, the settled calm body and, at the end, the halo.
void drawSage(QPainter& p, const Pet& pet, double radius);

// The lasting halo over a sage's head, bobbing with the media clock `now`; nothing in the states
// where a halo would float oddly (carried, thinking, collapsed, swinging, hiding, ascending).
void drawSageHalo(QPainter& p, const Pet& pet, double radius, double now);

}  // namespace Ascensions
