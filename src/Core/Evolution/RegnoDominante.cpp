#include "Core/Evolution/RegnoDominante.h"

#include "Core/Evolution/Realm.h"
#include "Platform/Defaults.h"

namespace RegnoDominante {

std::optional<int> forcedRealm() {
    const nlohmann::json v = Defaults::shared().value(QString::fromLatin1(forcedRealmKey));
    if (v.is_number_integer()) {
        // Out of the int range is as good as out of the realm range.
        const long long n = v.get<long long>();
        return (n >= -1 && n <= Realm::count) ? int(n) : -1;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return (d > -2 && d < Realm::count + 1) ? int(d) : -1;
    }
    return std::nullopt;
}

int visual(const std::vector<double>& dna) { return visual(dna, forcedRealm()); }

int visual(const std::vector<double>& dna, std::optional<int> forced) {
    if (forced && *forced >= 0 && *forced < Realm::count) return *forced;
    int bestIndex = 0;
    double best = -1.0;
    for (size_t i = 0; i < dna.size(); ++i) {
        if (dna[i] > best) {
            best = dna[i];
            bestIndex = int(i);
        }
    }
    return bestIndex;
}

}  // namespace RegnoDominante

