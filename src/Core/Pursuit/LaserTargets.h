#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QStringList>

// What the laser dot looks like: a red dot, or an object of the skin or realm the pet is drawn as.
enum class LaserTargetKind {
    classic, dragonBall, energyOrb, bebop, fly, spark, droneLed, firefly,
    ladybug, glitchPixel, waterDrop, gem, tinyStar, scarab, confetti, gear,
    willOWisp, questionMark, ember, button, dragonPearl, emberCoal, cometa, spore,
};

namespace LaserTargetKinds {
inline constexpr int count = 24;
const std::array<LaserTargetKind, count>& allCases();
QString rawValue(LaserTargetKind k);
std::optional<LaserTargetKind> fromRaw(const QString& raw);
QString emoji(LaserTargetKind k);
// An Italian noun phrase with its article, used inside sentences.
QString displayName(LaserTargetKind k);
}  // namespace LaserTargetKinds

namespace LaserTargetRegistry {
LaserTargetKind kindForSkinNamed(const std::optional<QString>& skin);
QStringList skins(LaserTargetKind kind);
}  // namespace LaserTargetRegistry

namespace LaserRegnoKey {
// The realm's key (bio, cyber, …); "regno" and the number for an index outside 0 to 16.
QString name(int regno);
}  // namespace LaserRegnoKey

namespace LaserRegnoTargetRegistry {
QStringList regnoKeys(LaserTargetKind kind);
}  // namespace LaserRegnoTargetRegistry

namespace LaserTargetSource {
// A skin decides alone (classic when it registers none); without one, the realm.
LaserTargetKind kind(const std::optional<QString>& skinActive, int regnoIndex);
}  // namespace LaserTargetSource
