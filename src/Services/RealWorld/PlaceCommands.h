#pragma once

#include "Model/PetPlace.h"

class Defaults;

// What the weather-and-place menu and settings do with the user's place: save one (from a city
// search or a position fix), forget it, switch the consent. Each keeps the ambient weather in step.
namespace PlaceCommands {

// Stores the place (stamped now) and makes the weather cache ask at once for it.
void savePlace(const PetPlace& place, Defaults& defaults);
// Forgets the place and the consent with it, and the weather of the old place.
void forgetPlace(Defaults& defaults);
// Switches the consent to pass the rounded place to the model. Turning it on needs a saved place:
// false (nothing changed) without one.
bool setShareWithBrain(Defaults& defaults, bool on);

}  // namespace PlaceCommands
