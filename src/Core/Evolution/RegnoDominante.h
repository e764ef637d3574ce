#pragma once

#include <optional>
#include <vector>

// The realm whose look the pet shows.
namespace RegnoDominante {

inline constexpr const char* forcedRealmKey = "pet.forcedRealm";

// The forced realm from the user defaults (read afresh), else the index of the largest DNA weight,
// the first on ties; 0 for an empty DNA.
int visual(const std::vector<double>& dna);
// The same with the forced realm given: used when it is in 0…16, ignored otherwise.
int visual(const std::vector<double>& dna, std::optional<int> forcedRealm);
// The user default "pet.forcedRealm" when it holds a number, else nothing.
std::optional<int> forcedRealm();

}  // namespace RegnoDominante
