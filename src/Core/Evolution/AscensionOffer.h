#pragma once

#include "Core/Pet/Pet.h"

// Whether the ascension may still be chosen. Once a path is chosen the pet is on its way: the
// animation ends with the path stored (the sage) or a new life in era 1 (the phoenix).
namespace AscensionOffer {

inline bool underWay(const Pet& pet) {
    return pet.state.is(PetState::Kind::sageAscension) || pet.state.is(PetState::Kind::phoenixAscension);
}
inline bool taken(const Pet& pet) { return underWay(pet) || pet.stats.ascensionPath.has_value(); }
inline bool offered(const Pet& pet) { return pet.stats.currentEra >= 4 && !taken(pet); }

}  // namespace AscensionOffer
