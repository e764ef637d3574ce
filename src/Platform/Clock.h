#pragma once

#include <QDateTime>

// Time as the program sees it: a monotonic media clock in seconds for frames and timers, and the
// wall clock for stored records. Behaviours take a Clock so tests can drive time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds since an arbitrary origin; never goes backwards.
    virtual double now() const = 0;
    virtual QDateTime wallNow() const = 0;

    // The process-wide real clock.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double now() const override;
    QDateTime wallNow() const override;

private:
    qint64 originNs_;
};
