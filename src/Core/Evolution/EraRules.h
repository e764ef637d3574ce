#pragma once

#include <QString>

struct EvolutionConfig;

// The four eras of the pet's life by virtual age.
namespace EraRules {

// 1 "neonato" below the first threshold … 4 "asceso" from the third; a threshold belongs to the
// later era.
int eraFor(double ageDays, const EvolutionConfig& config);
QString eraName(int era);
// The bubble that announces arriving in an era.
QString announcement(int era);
// Seconds as a number that reads back exactly, whole numbers with ".0" (3.0, 0.25, 0.083).
QString shortestDecimal(double v);

}  // namespace EraRules
