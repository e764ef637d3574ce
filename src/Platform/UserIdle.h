#pragma once

#include <functional>
#include <optional>

// Seconds since the user last touched the keyboard or the mouse. The desktop shell installs the
// platform's reader at start-up; without one, and where the desktop does not tell, there is no
// answer. Tests install their own.
namespace UserIdle {
using Provider = std::function<std::optional<double>()>;
void setProvider(Provider provider);
std::optional<double> seconds();
}  // namespace UserIdle
