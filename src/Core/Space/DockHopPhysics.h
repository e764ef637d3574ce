#pragma once

// Launch arithmetic of the hop up onto the Dock and of the step down from it.
namespace DockHopPhysics {

struct Launch {
    double vx = 0;  // never negative: the caller multiplies it by the walking direction
    double vy = 0;  // upward positive
};

// Carries the pet up onto a step `dockHeight` high, taking off `bodyClearance` from its side.
Launch hop(double dockHeight, double bodyClearance, double gravity);
// A small jump off the end of the Dock that clears the Dock's end and lands on the real ground.
Launch stepOff(double dockHeight, double bodyClearance, double gravity);

// Times of the two flights, shared with the self-check of the launches.
double hopFlightTime(double dockHeight, double gravity);
double stepOffFallTime(double dockHeight, double gravity);
double stepOffBackTime(double gravity);

}  // namespace DockHopPhysics
