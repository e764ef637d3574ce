#pragma once

#include <optional>

#include <QString>

#include "Core/Geometry/Rect.h"

// The frontmost window: who owns it and where it is (global y-up points).
struct ActiveWindowInfo {
    QString appName;
    // The owner's application identifier (desktop-file id on Linux); absent when it has none.
    std::optional<QString> bundleID;
    Rect rect;
};
