/*
 * Moves a peeking pet back to its door and clears both peek flags, but leaves its state at hiding.
 */
#include "Core/Space/WindowPeekCancel.h"

#include "Core/Pet/Pet.h"

namespace WindowPeekCancel {

void apply(Pet& pet) {
    if (!pet.state.is(PetState::Kind::hiding) || !pet.hidingIsWindowPeek) return;
    pet.x = pet.hidingDoorX;
    pet.y = pet.hidingDoorY;
    pet.windowPeekRevealing = false;
    pet.hidingIsWindowPeek = false;
}

}  // namespace WindowPeekCancel
