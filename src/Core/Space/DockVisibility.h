#pragma once

#include <optional>

#include <QString>

// One reading of whether the Dock is shown, from its rectangle against the screen's frames.
enum class DockVisibility { visible, hidden, unknown };

inline QString toString(DockVisibility v) {
    switch (v) {
    case DockVisibility::visible: return QStringLiteral("visible");
    case DockVisibility::hidden: return QStringLiteral("hidden");
    case DockVisibility::unknown: break;
    }
    return QStringLiteral("unknown");
}

// Steadies the readings: the answer drops at once and rises only after a full second of unbroken
// visible readings, so a Dock sliding in and out does not make the floor jump up and down.
struct DockVisibilityFilter {
    bool isVisible = true;
    std::optional<double> visibleSince;

    bool update(DockVisibility reading, double now);

    bool operator==(const DockVisibilityFilter&) const = default;
};
