#pragma once

#include "Geometry/Point.h"
#include "Geometry/Rect.h"

// The pet and its dirty rectangles live in global screen coordinates (y up, origin at the
// bottom-left of the primary screen); the overlay draws in its own local coordinates, whose origin
// is the overlay's bottom-left corner on the screen it covers. That origin can be negative (a screen
// left of or below the primary one) or positive.
namespace OverlayCoordinateSpace {

constexpr Point toLocal(Point global, Point overlayOrigin) { return global - overlayOrigin; }
constexpr Point toGlobal(Point local, Point overlayOrigin) { return local + overlayOrigin; }
constexpr Rect toLocal(const Rect& global, Point overlayOrigin) {
    return {global.origin - overlayOrigin, global.size};
}
constexpr Rect toGlobal(const Rect& local, Point overlayOrigin) {
    return {local.origin + overlayOrigin, local.size};
}

}  // namespace OverlayCoordinateSpace
