#include "Core/Pursuit/LaserTargets.h"

#include <utility>

#include <QHash>

namespace {

using K = LaserTargetKind;

struct KindInfo {
    K kind;
    const char* raw;
    const char* emoji;
    const char* name;
};

// In declaration order.
constexpr KindInfo kindTable[] = {
    {K::classic, "classic", "🔴", "il puntino rosso"},
    {K::dragonBall, "dragonBall", "🟠", "la sfera del drago"},
    {K::energyOrb, "energyOrb", "🔶", "la sfera d'energia"},
    {K::bebop, "bebop", "🚀", "il Bebop"},
    {K::fly, "fly", "🪰", "il moscerino"},
    {K::spark, "spark", "⚡", "la scintilla"},
    {K::droneLed, "droneLed", "🔵", "il led"},
    {K::firefly, "firefly", "🟡", "la lucciola"},
    {K::ladybug, "ladybug", "🐞", "la coccinella"},
    {K::glitchPixel, "glitchPixel", "🟦", "il pixel"},
    {K::waterDrop, "waterDrop", "💧", "la goccia"},
    {K::gem, "gem", "💎", "la gemma"},
    {K::tinyStar, "tinyStar", "⭐", "la stellina"},
    {K::scarab, "scarab", "🪲", "lo scarabeo dorato"},
    {K::confetti, "confetti", "🎊", "il coriandolo"},
    {K::gear, "gear", "\u2699\uFE0F", "l'ingranaggio"},
    {K::willOWisp, "willOWisp", "🔷", "il fuoco fatuo"},
    {K::questionMark, "questionMark", "❓", "il punto interrogativo"},
    {K::ember, "ember", "🔥", "la favilla"},
    {K::button, "button", "🔘", "il bottone"},
    {K::dragonPearl, "dragonPearl", "🟢", "la perla del drago"},
    {K::emberCoal, "emberCoal", "🟤", "il tizzone"},
    {K::cometa, "cometa", "\u2604\uFE0F", "la cometina"},
    {K::spore, "spore", "🟣", "la spora"},
};

const KindInfo& info(K k) { return kindTable[int(k)]; }

constexpr std::pair<const char*, K> skinEntries[] = {
    {"goku", K::dragonBall}, {"guerriero", K::energyOrb}, {"zevevodo", K::bebop},   {"spiderman", K::fly},
    {"ragnetto", K::fly},    {"pikachu", K::spark},       {"scintilla", K::spark},  {"robot", K::droneLed},
    {"girl", K::firefly},    {"cute_girl", K::firefly},   {"nekarota", K::classic}, {"notturna", K::classic},
    {"pink_neko", K::classic},
};

constexpr K regnoKinds[17] = {K::ladybug,   K::glitchPixel, K::waterDrop,    K::gem,       K::tinyStar, K::scarab,
                              K::confetti,  K::gear,        K::willOWisp,    K::questionMark, K::ember, K::button,
                              K::dragonPearl, K::emberCoal, K::classic,      K::cometa,    K::spore};

constexpr const char* regnoNames[17] = {"bio",     "cyber",    "fluid",  "crystal",   "stellar", "ancient",
                                        "pop",     "steam",    "shadow", "academic",  "fuoco",   "patchwork",
                                        "drago",   "brace",    "gatto",  "astro",     "funghi"};

}  // namespace

namespace LaserTargetKinds {

const std::array<LaserTargetKind, count>& allCases() {
    static const std::array<LaserTargetKind, count> all = [] {
        std::array<LaserTargetKind, count> a{};
        for (int i = 0; i < count; ++i) a[size_t(i)] = kindTable[i].kind;
        return a;
    }();
    return all;
}

QString rawValue(LaserTargetKind k) { return QString::fromLatin1(info(k).raw); }

std::optional<LaserTargetKind> fromRaw(const QString& raw) {
    for (const auto& i : kindTable)
        if (raw == QLatin1String(i.raw)) return i.kind;
    return std::nullopt;
}

QString emoji(LaserTargetKind k) { return QString::fromUtf8(info(k).emoji); }
QString displayName(LaserTargetKind k) { return QString::fromUtf8(info(k).name); }

}  // namespace LaserTargetKinds

namespace LaserTargetRegistry {

LaserTargetKind kindForSkinNamed(const std::optional<QString>& skin) {
    static const QHash<QString, LaserTargetKind> bySkin = [] {
        QHash<QString, LaserTargetKind> h;
        for (const auto& [name, kind] : skinEntries) h.insert(QString::fromLatin1(name), kind);
        return h;
    }();
    if (!skin) return K::classic;
    return bySkin.value(*skin, K::classic);
}

QStringList skins(LaserTargetKind kind) {
    QStringList out;
    for (const auto& [name, k] : skinEntries)
        if (k == kind) out << QString::fromLatin1(name);
    return out;
}

}  // namespace LaserTargetRegistry

namespace LaserRegnoKey {
QString name(int regno) {
    if (regno >= 0 && regno <= 16) return QString::fromLatin1(regnoNames[regno]);
    return QStringLiteral("regno") + QString::number(regno);
}
}  // namespace LaserRegnoKey

namespace LaserRegnoTargetRegistry {
QStringList regnoKeys(LaserTargetKind kind) {
    QStringList out;
    for (int i = 0; i <= 16; ++i)
        if (regnoKinds[i] == kind) out << LaserRegnoKey::name(i);
    return out;
}
}  // namespace LaserRegnoTargetRegistry

namespace LaserTargetSource {
LaserTargetKind kind(const std::optional<QString>& skinActive, int regnoIndex) {
    if (skinActive && !skinActive->isEmpty()) return LaserTargetRegistry::kindForSkinNamed(skinActive);
    if (regnoIndex >= 0 && regnoIndex <= 16) return regnoKinds[regnoIndex];
    return K::classic;
}
}  // namespace LaserTargetSource
