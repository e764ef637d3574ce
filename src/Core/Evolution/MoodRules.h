#pragma once

// The mood the pet's needs and the machine give, first rule that holds wins. The numbers are the
// Mood cases of the world, in order: affamato, stanco, inquieto, giocoso, curioso, felicissimo,
// triste, sereno.
namespace MoodRules {

enum class Mood { affamato, stanco, inquieto, giocoso, curioso, felicissimo, triste, sereno };

Mood choose(double hunger, double energy, double happiness, bool recentlyCollapsed, double cpuPercent);

}  // namespace MoodRules
