#pragma once

#include <QString>

namespace Levenshtein {
// Edit distance in Unicode scalars when it is at most maxDistance; a result above the bound means
// the texts are further apart (maxDistance + 1 when the computation stopped early).
int distance(const QString& a, const QString& b, int maxDistance);
int distance(const char32_t* a, int n, const char32_t* b, int m, int maxDistance);
}  // namespace Levenshtein
