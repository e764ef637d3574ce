#pragma once

#include <QtGlobal>

// The game's own key ids: one per physical key, whatever the keyboard layout.
namespace GameKeys {
inline constexpr quint16 left = 123, right = 124, down = 125, up = 126, escape = 53;
inline constexpr quint16 f = 3, z = 6, c = 8, b = 11, r = 15, p = 35, n = 45, space = 49;
inline constexpr bool isArrow(quint16 k) { return k >= left && k <= up; }
}  // namespace GameKeys
