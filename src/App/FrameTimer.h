#pragma once

#include <QObject>
#include <QTimer>

class Clock;

// The one repeating timer that drives the simulation: 60 Hz while the pet can be seen, 1 Hz while it
// cannot (display asleep, screen locked, session switched away, overlay covered). In the slow mode
// each tick reports the time the view will not simulate, so the caller can credit it to the pet.
// While the pet is calm the visible rate drops to ten ticks a second, while it walks in place
// (pinned) to fifteen, and while it hides in a scene to the scene's thirty (ten while the scene
// stands still between two peeks of its eye): its drawing changes only that often (a resting body a
// few times a second, a walk cycle at its pose pace, a scene at its own), and the view steps the
// world in pieces no longer than its step cap, so no simulated time is lost.
class FrameTimer : public QObject {
    Q_OBJECT
public:
    static constexpr double kVisibleInterval = 1.0 / 60.0;
    static constexpr double kInvisibleInterval = 1.0;
    static constexpr double kInPlaceInterval = 1.0 / 15.0;
    static constexpr double kCalmInterval = 0.1;
    // A pet hiding in its scene: the scene's own pace, the only thing that moves.
    static constexpr double kHidingSceneInterval = 1.0 / 30.0;
    // Its scene standing still for a while (the eye gone between two peeks): the calm pace, so the
    // tick after it comes before the scene moves again when that is at least this far away.
    static constexpr double kHidingStillInterval = kCalmInterval;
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
    enum class Pace { visible, inPlace, calm, hidingScene, hidingStill };
    // Told after every tick how the pet moves now.
    void setPetPace(Pace pace);
    void setPetCalm(bool calm) { setPetPace(calm ? Pace::calm : Pace::visible); }
    // Ticking at the calm pace: every tick is a redraw tick for a calm pet.
    bool calmPaced() const { return !lowPowerTicking_ && pace_ == Pace::calm; }
    // The interval of the pace, while visible.
    static double intervalFor(Pace pace);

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
    Pace pace_ = Pace::visible;
};
