#pragma once

#include <optional>
#include <vector>

#include <QImage>
#include <QString>

// The icon of the pet's visual realm, for menus and window headers when no skin icon applies.
namespace RealmIcon {

// The 17 realm keys by realm index; the icon of realm i is resources/icons/Regno-<key>.png.
extern const char* const fileNames[17];

// The realm to show: a forced realm from the user defaults when it is in 0…16, else the index of
// the largest DNA weight (the first of equal maxima), 0 for fewer than two weights.
int visualIndex(const std::vector<double>& dna);

// The realm's icon; nothing for an index outside 0…16 or a missing file. Loaded once per index.
std::optional<QImage> image(int index);

}  // namespace RealmIcon
