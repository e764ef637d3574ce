#pragma once

#include <optional>
#include <vector>

class QPainter;
class World;

// Chooses the procedural body of a pet without a sprite skin (the legacy body, a realm body, an
// ascension) and wraps it with what does not depend on the realm, such as the bob to music.
namespace ProceduralBody {

// The index of the largest weight, the lowest index on a tie; nothing for an empty vector.
std::optional<int> dominantRealm(const std::vector<double>& dna);
// The forced realm when it is a valid index (0 to 16).
std::optional<int> validForcedRealm();
// The realm (12 to 16) the pose-based engine must draw, or nothing.
std::optional<int> proceduralRealmToDraw(const std::vector<double>& dna);
// The realm (12 to 16) whose engine really draws the body right now, in an ordinary state: nothing
// while the pet keeps the classic body (always the classic form, or an era below 2 without a forced
// realm), even when proceduralRealmToDraw names a realm.
std::optional<int> engineDrawsBody(const std::vector<double>& dna, int era);

// Draws the body for the world's pet; an absent `dna` draws the legacy body alone.
void drawBody(QPainter& p, World& world, const std::optional<std::vector<double>>& dna);
// The legacy body with the inputs taken from the world.
void drawPet(QPainter& p, World& world);

}  // namespace ProceduralBody
