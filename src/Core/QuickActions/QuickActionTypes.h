#pragma once

#include <QString>

// What the quick-action parsers read out of a chat message. Plain values, compared by content.

// One volume request.
struct VolumeIntent {
    enum class Kind { set, change, mute };
    Kind kind = Kind::mute;
    // set: the level in percent as written; change: the step in points.
    int value = 0;

    static VolumeIntent set(int level) { return {Kind::set, level}; }
    static VolumeIntent change(int points) { return {Kind::change, points}; }
    static VolumeIntent mute() { return {Kind::mute, 0}; }
    bool operator==(const VolumeIntent&) const = default;
};

// One random pick. numberTooLarge: the user named a range beyond the numbers the pet thinks with.
struct RandomKind {
    enum class Kind { dice, number, coin, numberTooLarge };
    Kind kind = Kind::coin;
    int count = 0;  // dice
    int sides = 0;  // dice
    int min = 0;    // number
    int max = 0;    // number

    static RandomKind dice(int count, int sides) { return {Kind::dice, count, sides, 0, 0}; }
    static RandomKind number(int min, int max) { return {Kind::number, 0, 0, min, max}; }
    static RandomKind coin() { return {Kind::coin, 0, 0, 0, 0}; }
    static RandomKind numberTooLarge() { return {Kind::numberTooLarge, 0, 0, 0, 0}; }
    bool operator==(const RandomKind&) const = default;
};

struct DiceRequest {
    int count = 1;
    int sides = 6;
    bool operator==(const DiceRequest&) const = default;
};

struct PasswordRequest {
    int length = 16;
    bool symbols = true;
    bool operator==(const PasswordRequest&) const = default;
};
