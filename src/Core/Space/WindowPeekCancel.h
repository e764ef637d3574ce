#pragma once

class Pet;

// Undoes a window peek cut short: the pet goes back to its door and the peek is forgotten. Any
// other pet, an ordinary hiding game included, is left as it is.
namespace WindowPeekCancel {
void apply(Pet& pet);
}
