/*
 * Plain data without methods: two time values that start at zero.
 */
#pragma once

// Kaomoji bubbles.
struct KaomojiState {
    double kaomojiAccum = 0;
    double lastKaomojiAt = 0;
};
