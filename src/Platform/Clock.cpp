/*
 * Counts seconds from the moment a SystemClock is built, using the monotonic clock, and reads wall
 * time separately in UTC.
 */
#include "Platform/Clock.h"

#include <time.h>

namespace {
qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

SystemClock::SystemClock() : originNs_(monotonicNs()) {}

// Subtracting as integers first keeps nanoseconds exact; 1,500,000,000 ns after the origin gives
// 1.5.
double SystemClock::now() const { return double(monotonicNs() - originNs_) / 1e9; }

QDateTime SystemClock::wallNow() const { return QDateTime::currentDateTimeUtc(); }

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}
