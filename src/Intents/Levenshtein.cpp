#include "Intents/Levenshtein.h"

#include <QList>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Levenshtein {

int distance(const char32_t* a, int n, const char32_t* b, int m, int k) {
    if (std::abs(n - m) > k) return k + 1;
    if (n == 0) return m;
    if (m == 0) return n;
    // Words are short; a fixed buffer avoids an allocation per pair.
    constexpr int kStack = 64;
    int stackRow[kStack + 1];
    std::vector<int> heapRow;
    int* row = stackRow;
    if (m > kStack) {
        heapRow.resize(m + 1);
        row = heapRow.data();
    }
    for (int j = 0; j <= m; ++j) row[j] = j;
    for (int i = 1; i <= n; ++i) {
        int diag = row[0];
        row[0] = i;
        int rowMin = i;
        for (int j = 1; j <= m; ++j) {
            const int above = row[j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({row[j - 1] + 1, above + 1, diag + cost});
            diag = above;
            rowMin = std::min(rowMin, row[j]);
        }
        if (rowMin > k) return k + 1;
    }
    return row[m];
}

int distance(const QString& a, const QString& b, int maxDistance) {
    const auto ua = a.toUcs4();
    const auto ub = b.toUcs4();
    return distance(reinterpret_cast<const char32_t*>(ua.constData()), int(ua.size()),
                    reinterpret_cast<const char32_t*>(ub.constData()), int(ub.size()), maxDistance);
}

}  // namespace Levenshtein
