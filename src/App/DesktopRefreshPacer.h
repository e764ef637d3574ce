#pragma once

// Decides, on each tick that may read the desktop geometry again (every 10th), whether it does.
// Reading it costs the display server a dozen round trips; a desktop that reports nothing changed
// is read only every few seconds, as a safety net for what its events do not say (a window's
// opacity, say). After a change the geometry is read at the full pace for a few seconds: the Dock's
// rectangle is measured in the background, and its filter believes a Dock shown only after a
// second of readings.
class DesktopRefreshPacer {
public:
    static constexpr double kSettleSeconds = 3.0;
    static constexpr double kQuietInterval = 3.0;

    // `changed`: the desktop reported a change since the last call.
    bool shouldRefresh(double now, bool changed) {
        if (changed) settleUntil_ = now + kSettleSeconds;
        if (now < settleUntil_ || now - lastRefresh_ >= kQuietInterval) {
            lastRefresh_ = now;
            return true;
        }
        return false;
    }

private:
    double settleUntil_ = -1e9;
    double lastRefresh_ = -1e9;
};
