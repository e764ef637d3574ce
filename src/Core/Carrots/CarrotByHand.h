#pragma once

class World;

// A carrot the user gives the pet by hand from the menu: a small meal that cheers it up, breaks the
// after-meal drowsiness and earns affinity that shrinks with each carrot of the day; from the fourth
// of the day on, the pet says what it thinks of being bribed.
namespace CarrotByHand {

// The affinity a carrot earns when `givenToday` carrots were already given by hand today.
double affinityFor(int givenToday);
void feed(World& w);

}  // namespace CarrotByHand
