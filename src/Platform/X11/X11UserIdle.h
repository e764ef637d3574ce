#pragma once

#include <optional>

// The X server's idle time (the XScreenSaver extension), in seconds; nothing without a display or
// the extension.
namespace X11UserIdle {
std::optional<double> seconds();
}
