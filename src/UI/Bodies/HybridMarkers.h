#pragma once

#include <optional>
#include <utility>
#include <vector>

class Pet;
class QPainter;

// Small emblems of the other realms a pet has eaten its way into, drawn on and around its body:
// a leaf, a chip, a drop, a crystal, stars, a rune, a starburst, a gear, mist, a note card, a flame
// or a quilt patch. Realms 12 to 16 have no emblem.
namespace HybridMarkers {

// (realm, weight) of the weights above 0.25, strongest first (index order on a tie), at most 4.
std::vector<std::pair<int, double>> dnaMarkers(const std::vector<double>& dna, std::optional<int> excludingPrimary);
// Markers are hidden in the first half of the first era and fade in over its second half.
double firstEraFade(int currentEra, double virtualAgeDays, double eraDay2Threshold);
// Draws every marker at `fade`; `radius` is the body radius, `tau` the media clock.
void draw(QPainter& p, const Pet& pet, const std::vector<double>& dna, std::optional<int> excludingPrimary,
          double radius, double fade, double tau);
// One realm's emblem at strength 0–1.
void drawMarker(QPainter& p, const Pet& pet, int realm, double strength, double radius, double tau);

}  // namespace HybridMarkers
