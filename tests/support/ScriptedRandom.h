#pragma once

#include <deque>

#include "Platform/Random.h"

// Returns the queued values in order, then `fallback` for ever: for tests that need to force a
// particular branch of a random choice.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::deque<double> values = {}, double fallback = 0.5)
        : values_(std::move(values)), fallback_(fallback) {}
    double nextDouble() override {
        if (values_.empty()) return fallback_;
        const double v = values_.front();
        values_.pop_front();
        return v;
    }
    void push(double v) { values_.push_back(v); }

private:
    std::deque<double> values_;
    double fallback_;
};
