#include "Core/Evolution/Realm.h"

namespace {

constexpr const char* kDnaKeys[Realm::count] = {"bio",     "cyber",    "fluid",     "crystal", "void",
                                                "ancient", "pop",      "steam",     "shadow",  "academic",
                                                "fuoco",   "patchwork", "drago",    "brace",   "gatto",
                                                "astro",   "funghi"};
constexpr int kTwoNamedRealm = 4;

}  // namespace

namespace Realm {

QString dnaKey(int index) {
    if (index < 0 || index >= count) return QStringLiteral("?");
    return QString::fromLatin1(kDnaKeys[index]);
}

QString listKey(int index) {
    if (index == kTwoNamedRealm) return QStringLiteral("stellar");
    return dnaKey(index);
}

std::optional<int> indexForKey(const QString& key) {
    if (key == QLatin1String("stellar")) return kTwoNamedRealm;
    for (int i = 0; i < count; ++i)
        if (key == QLatin1String(kDnaKeys[i])) return i;
    return std::nullopt;
}

}  // namespace Realm
