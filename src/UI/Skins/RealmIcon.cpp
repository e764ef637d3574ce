#include "UI/Skins/RealmIcon.h"

#include <QHash>

#include "Platform/Defaults.h"
#include "Platform/Paths.h"

namespace RealmIcon {

const char* const fileNames[17] = {"bio",     "cyber",    "fluid", "crystal",   "stellar", "ancient",
                                   "pop",     "steam",    "shadow", "academic", "fuoco",   "patchwork",
                                   "drago",   "brace",    "gatto", "astro",     "funghi"};

int visualIndex(const std::vector<double>& dna) {
    // Read afresh on every call: the realm picker must follow a forced realm at once.
    const Defaults& d = Defaults::shared();
    if (d.contains(QStringLiteral("pet.forcedRealm"))) {
        const int forced = d.intValue(QStringLiteral("pet.forcedRealm"), 0);
        if (forced >= 0 && forced <= 16) return forced;
    }
    if (dna.size() < 2) return 0;
    size_t best = 0;
    for (size_t i = 1; i < dna.size(); ++i)
        if (dna[i] > dna[best]) best = i;  // NaN never compares greater
    return int(best);
}

std::optional<QImage> image(int index) {
    if (index < 0 || index > 16) return std::nullopt;
    static QHash<int, QImage> cache;
    if (auto it = cache.constFind(index); it != cache.constEnd()) return *it;
    const QString resources = Paths::resourcesDir();
    if (resources.isEmpty()) return std::nullopt;
    QImage img(resources + QStringLiteral("/icons/Regno-") + QLatin1String(fileNames[index]) + QStringLiteral(".png"));
    if (img.isNull()) return std::nullopt;
    cache.insert(index, img);
    return img;
}

}  // namespace RealmIcon
