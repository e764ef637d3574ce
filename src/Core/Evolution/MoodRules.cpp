#include "Core/Evolution/MoodRules.h"

namespace MoodRules {

Mood choose(double hunger, double energy, double happiness, bool recentlyCollapsed, double cpu) {
    if (hunger > 75) return Mood::affamato;
    if (energy < 25) return Mood::stanco;
    if (recentlyCollapsed || cpu >= 95) return Mood::inquieto;
    if (happiness > 80) return (cpu < 60 && energy > 70) ? Mood::giocoso : Mood::felicissimo;
    if (happiness < 30) return Mood::triste;
    if (happiness > 55 && energy > 50) return Mood::curioso;
    return Mood::sereno;
}

}  // namespace MoodRules
