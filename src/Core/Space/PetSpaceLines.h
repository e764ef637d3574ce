#pragma once

#include <QString>

// The two messages for a zone too small for the pet: the pet's own line and the settings warning.
namespace PetSpaceLines {

inline constexpr int minZoneSide = 250;

QString zoneTooSmall(const QString& zoneName, int width, int height);
QString zoneTooSmallUI(int width, int height);

}  // namespace PetSpaceLines
