#pragma once

#include <optional>

#include "Services/Trackers/ActiveWindowInfo.h"

class DesktopSource;

// The active window: the largest ordinary window of the frontmost other application, or of any
// other application when the frontmost one has none (or is the pet's own). The pet's own are
// `excludePID`, this process and whatever it started (the pages program), and any application
// named as one of its programs.
namespace ActiveWindowProbe {

std::optional<ActiveWindowInfo> current(DesktopSource& source, const Rect& screenFrame, int excludePID);

}  // namespace ActiveWindowProbe
