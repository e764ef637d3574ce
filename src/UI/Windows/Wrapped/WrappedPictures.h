#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QRect>

#include "Core/Wrapped/TarbikWrapped.h"

class World;

// The two pictures of the life-story report: the pet's own procedural body, posed and cropped,
// and the active sprite skin's first idle frame.
namespace WrappedPictures {

// PNG of the procedural pet on a transparent canvas, cropped to what it drew; none when the canvas
// would be empty. The pet is posed for the drawing and put back exactly as it was on every path.
std::optional<QByteArray> renderHeroPNG(World& world, double scale);
// The box of pixels with alpha 25 or more, with a margin, in pixel coordinates; none when the
// picture has no such pixel.
std::optional<QRect> alphaCropRect(const QImage& image);
// PNG of the first idle frame of the active skin (another action's first frame without one).
std::optional<QByteArray> activeSkinIdlePNG();
// Both pictures; no hero when `withHero` is false (no pet view on screen).
TarbikWrapped::Pictures capture(World& world, bool withHero);

}  // namespace WrappedPictures
