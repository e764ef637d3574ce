#pragma once

#include <QObject>
#include <QTimer>

class Clock;

// The one repeating timer that drives the simulation: 60 Hz while the pet can be seen, 1 Hz while it
// cannot (display asleep, screen locked, session switched away, overlay covered). In the slow mode
// each tick reports the time the view will not simulate, so the caller can credit it to the pet.
// While the pet is calm (and so redrawn only one tick in three) the visible rate drops to the pace
// of those redraws, just under the view's 50 ms step cap so no simulated time is lost: the frames
// the user sees are the same, without the two wake-ups in between.
class FrameTimer : public QObject {
    Q_OBJECT
public:
    static constexpr double kVisibleInterval = 1.0 / 60.0;
    static constexpr double kInvisibleInterval = 1.0;
    static constexpr double kCalmInterval = 0.048;
    // The part of each slow tick that the view still simulates itself.
    static constexpr double kViewStepShare = 0.05;
    static constexpr int kWindowRefreshEvery = 10;

    struct Tick {
        double backgroundCredit = 0;  // seconds to credit to the statistics (slow mode only)
        qint64 count = 0;             // ticks since start, this one included
        bool refreshWindows = false;  // every 10th tick
    };

    explicit FrameTimer(Clock& clock, QObject* parent = nullptr);

    // Replaces the timer with one of `interval` seconds.
    void scheduleTick(double interval);
    // One frame; called by the timer (public so tests can drive it).
    void tick();

    void setDisplaySleeping(bool v) { displaySleeping_ = v; updateTickRateForVisibility(); }
    void setScreenLocked(bool v) { screenLocked_ = v; updateTickRateForVisibility(); }
    void setSessionInactive(bool v) { sessionInactive_ = v; updateTickRateForVisibility(); }
    void setPetWindowOccluded(bool v) { petWindowOccluded_ = v; updateTickRateForVisibility(); }
    // Told after every tick whether the pet is calm now.
    void setPetCalm(bool calm);
    // Ticking at the calm pace: every tick is a redraw tick for a calm pet.
    bool calmPaced() const { return !lowPowerTicking_ && petCalm_; }

    bool lowPowerTicking() const { return lowPowerTicking_; }
    double interval() const { return interval_; }
    qint64 tickCount() const { return tickCount_; }
    bool isActive() const { return timer_.isActive(); }

signals:
    void ticked(const FrameTimer::Tick& tick);

private:
    void updateTickRateForVisibility();

    Clock& clock_;
    QTimer timer_;
    double interval_ = 0;
    double lastTickAt_;
    qint64 tickCount_ = 0;
    bool lowPowerTicking_ = false;
    bool displaySleeping_ = false;
    bool screenLocked_ = false;
    bool sessionInactive_ = false;
    bool petWindowOccluded_ = false;
    bool petCalm_ = false;
};
