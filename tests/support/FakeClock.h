#pragma once

#include "Platform/Clock.h"

// A clock driven by hand: media time and wall time advance together.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double start = 1000.0,
                       QDateTime wall = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC))
        : t_(start), wall_(std::move(wall)) {}
    double now() const override { return t_; }
    QDateTime wallNow() const override { return wall_; }

    void advance(double seconds) {
        t_ += seconds;
        wallMs_ += seconds * 1000.0;
        const auto whole = qint64(wallMs_);
        wall_ = wall_.addMSecs(whole);
        wallMs_ -= double(whole);
    }
    void setWall(QDateTime wall) { wall_ = std::move(wall); }

private:
    double t_;
    QDateTime wall_;
    double wallMs_ = 0;
};
