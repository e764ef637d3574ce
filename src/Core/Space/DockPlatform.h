#pragma once

// The Dock seen as a raised step, with the real ground to its left and right.
struct DockPlatform {
    double dockXMin = 0;     // walkable span of the Dock's top
    double dockXMax = 0;
    double dockTopY = 0;     // the bottom edge of the screen's visible frame
    double realGroundY = 0;  // the true bottom edge of the screen
    double screenXMin = 0;
    double screenXMax = 0;

    double stepHeight() const { return dockTopY - realGroundY; }
    bool hasLeftLedge() const { return screenXMin + 0.5 < dockXMin; }
    bool hasRightLedge() const { return dockXMax < screenXMax - 0.5; }
    bool isOverDock(double x) const { return dockXMin <= x && x <= dockXMax; }

    bool operator==(const DockPlatform&) const = default;
};
