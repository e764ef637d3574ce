#pragma once

class Pet;

// The pet hiding behind its door keeps quiet: nothing shows over it, its own lines are dropped and
// its answers to the user wait in its queue, oldest first, until it comes out (the shell may show
// them to the user elsewhere meanwhile and take them out of the queue).
namespace HidingHush {

// Whether the pet is in that quiet part of its hide now.
bool active(const Pet& pet);
// Empties the shown line and the queue of everything but answers, which stay queued oldest
// first. A line shown after `shutAt` came while the door was already shut, after those it holds;
// one shown before was on show when the door shut, ahead of those queued behind it.
void quiet(Pet& pet, double shutAt);
// The door shuts now.
void quiet(Pet& pet);
// Gives each answer that waited its whole time again, one after the other from `from`.
void replay(Pet& pet, double from);

}  // namespace HidingHush
