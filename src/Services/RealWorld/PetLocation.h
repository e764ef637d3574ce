#pragma once

#include <optional>

#include "Model/PetPlace.h"

class Defaults;

// The one place where the user's place is stored: five user-defaults keys. Nothing is cached.
namespace PetLocation {

inline constexpr const char* latitudeKey = "RealWorld.location.latitude";
inline constexpr const char* longitudeKey = "RealWorld.location.longitude";
inline constexpr const char* nameKey = "RealWorld.location.name";
inline constexpr const char* savedAtKey = "RealWorld.location.savedAt";
inline constexpr const char* shareWithBrainKey = "RealWorld.location.shareWithBrain";

// The saved place; nothing when the stored coordinates are missing, not numbers or out of range.
std::optional<PetPlace> current(const Defaults& defaults);
std::optional<PetPlace> current();
// Stores the place stamped with `now` (not the place's own date); the consent is left alone.
void save(const PetPlace& place, Defaults& defaults, const QDateTime& now);
void save(const PetPlace& place);
// Forgets the place and withdraws the consent with it.
void clear(Defaults& defaults);
void clear();

// The user's consent to pass the rounded place to the model; it counts only while a place is saved.
bool shareWithBrain(const Defaults& defaults);
// Turns the consent on (only with a saved place: returns false without one) or off.
bool setShareWithBrain(Defaults& defaults, bool on);

}  // namespace PetLocation
