#pragma once

#include <optional>

#include <QString>

#include "Geometry/Rect.h"

// One window of another application, as the window jump and the window peek see it.
struct ActiveWindowInfo {
    QString appName;
    std::optional<QString> bundleID;
    Rect rect;  // desktop coordinates, y up
};
