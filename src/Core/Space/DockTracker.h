#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "Geometry/Rect.h"
#include "Core/Space/DockVisibility.h"
#include "Core/Space/GroundPlan.h"

class Clock;
class Defaults;
class DesktopSource;

// Keeps the world's picture of the Dock: its measured rectangle (asked of the desktop on a
// background thread, at most every 1.5 s), whether it is shown, and the ground plan built from
// both. Everything but the measurement runs on the main thread.
class DockTracker : public QObject {
    Q_OBJECT
public:
    DockTracker(std::shared_ptr<DesktopSource> source, const Clock& clock, const Defaults& defaults,
                QObject* parent = nullptr);

    void refreshIfNeeded(const Rect& worldScreenFrame, double fallbackXMin, double fallbackXMax);

    const std::optional<GroundPlan>& plan() const { return plan_; }
    std::optional<Rect> dockRect() const { return dockRect_; }
    std::optional<Rect> dockBand() const { return dockBand_; }
    bool isQuerying() const { return isQuerying_; }

    static constexpr double refreshInterval = 1.5;

signals:
    // A measurement came back and was stored (for tests and diagnostics).
    void measured();

private:
    void startQuery(double flipHeight);
    void adoptPlan(const GroundPlan& plan, bool shown);

    std::shared_ptr<DesktopSource> source_;
    const Clock& clock_;
    const Defaults& defaults_;

    std::optional<Rect> dockRect_;
    std::optional<Rect> dockBand_;
    std::optional<GroundPlan> plan_;
    DockVisibilityFilter visibility_;
    double lastQuery_ = -1000;
    bool isQuerying_ = false;
    bool featureEnabled_ = true;
    double lastFlagCheck_ = -1000;
};
