#include "App/FrameTimer.h"

#include <algorithm>
#include <cmath>

#include "Platform/Clock.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcFrameTimer, "FrameTimer")

FrameTimer::FrameTimer(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock), lastTickAt_(clock.now()) {
    connect(&timer_, &QTimer::timeout, this, &FrameTimer::tick);
}

void FrameTimer::scheduleTick(double interval) {
    timer_.stop();
    interval_ = interval;
    // Millisecond timers cannot hit 16.67 ms; a precise 16 ms timer keeps the frame pace even and
    // the view steps by the measured time anyway.
    timer_.setTimerType(interval < 0.1 ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.start(std::max(1, int(std::floor(interval * 1000.0))));
}

void FrameTimer::tick() {
    const double now = clock_.now();
    const double elapsed = now - lastTickAt_;
    lastTickAt_ = now;
    Tick t;
    if (lowPowerTicking_) t.backgroundCredit = std::max(0.0, elapsed - kViewStepShare);
    t.count = ++tickCount_;
    t.refreshWindows = t.count % kWindowRefreshEvery == 0;
    emit ticked(t);
}

void FrameTimer::updateTickRateForVisibility() {
    const bool invisible = displaySleeping_ || screenLocked_ || sessionInactive_ || petWindowOccluded_;
    if (invisible == lowPowerTicking_) return;
    lowPowerTicking_ = invisible;
    lastTickAt_ = clock_.now();
    scheduleTick(invisible ? kInvisibleInterval : intervalFor(pace_));
    qCDebug(lcFrameTimer).noquote() << (QStringLiteral("W1-C1: tick → ") +
                                       (invisible ? QStringLiteral("1Hz (pet invisibile)")
                                                  : QStringLiteral("60Hz")));
}

double FrameTimer::intervalFor(Pace pace) {
    switch (pace) {
    case Pace::calm: return kCalmInterval;
    case Pace::inPlace: return kInPlaceInterval;
    case Pace::hidingScene: return kHidingSceneInterval;
    case Pace::hidingStill: return kHidingStillInterval;
    case Pace::visible: break;
    }
    return kVisibleInterval;
}

void FrameTimer::setPetPace(Pace pace) {
    if (pace == pace_) return;
    pace_ = pace;
    if (!lowPowerTicking_) scheduleTick(intervalFor(pace));
}
