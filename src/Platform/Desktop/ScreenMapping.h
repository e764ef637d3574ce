#pragma once

#include <optional>

#include <QPointF>
#include <QRectF>

#include "Geometry/Point.h"
#include "Geometry/Rect.h"

// The one place where world coordinates (points, y up from the bottom-left of the primary screen)
// meet Qt's global coordinates (y down from the top-left of the primary screen). `primaryHeight` is
// the primary screen's height in the same units.
namespace ScreenMapping {

constexpr Point fromQt(QPointF p, double primaryHeight) { return {p.x(), primaryHeight - p.y()}; }
constexpr QPointF toQt(Point p, double primaryHeight) { return {p.x, primaryHeight - p.y}; }
constexpr Rect fromQt(const QRectF& r, double primaryHeight) {
    return Rect::fromTopLeft(r.x(), r.y(), r.width(), r.height(), primaryHeight);
}
constexpr QRectF toQt(const Rect& r, double primaryHeight) {
    return {r.minX(), r.topLeftY(primaryHeight), r.width(), r.height()};
}

// Against the live primary screen (0 height without one).
double primaryHeight();
// The primary screen's full frame and its available frame (less panels and docks), in world
// coordinates; nothing when there is no screen.
std::optional<Rect> primaryFrame();
std::optional<Rect> primaryVisibleFrame();
// The pointer, in world coordinates. On X11 each call is a round trip to the server.
Point cursorLocation();
// Whether the pointer may have moved since the last call: from the server's motion events on X11,
// always true where they cannot be had. A warped pointer sends no motion event.
bool cursorMayHaveMoved();
// Whether the pointer can be read anywhere on the desktop: on X11 (and XWayland) it can; a native
// Wayland session shows a program the pointer only over its own windows.
bool cursorReadable();

}  // namespace ScreenMapping
