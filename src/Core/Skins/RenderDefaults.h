#pragma once

#include <optional>

#include <QString>

class Clock;
class Defaults;

// A throttled snapshot of the render settings that drawing and behaviour code read many times per
// frame: the active skin, the legacy-body switch, the forced realm and full redraw, plus a cache of
// numeric knobs read by key. The user defaults are read at most about once a second, and at once
// after any change to them. Main thread only.
namespace RenderDefaults {

// Reads the defaults again when the snapshot is older than a second or the defaults changed.
void refreshIfStale();

// The active sprite skin; an empty name counts as none.
std::optional<QString> skinActive();
bool alwaysLegacy();
std::optional<int> forcedRealm();
bool fullRedraw();

// The numeric user default under `key`, 0 when absent or not a number; cached until the next
// refresh.
double knob(const QString& key);

// The media clock the throttle runs on; tests set a fake one. Nothing restores the system clock.
void setClock(const Clock* clock);
// Forgets the snapshot, so the next call reads the defaults afresh.
void invalidate();

}  // namespace RenderDefaults
