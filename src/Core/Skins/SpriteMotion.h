#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

// One segment of how the pet itself travels while a skin action plays as a signature move: a
// straight displacement or a ballistic arc, optionally tied to a window of the action's frames.
// Decoded leniently from a manifest's "motion" value: a missing or mistyped field takes its default.
struct SpriteMotion {
    enum class Kind { none, displace, arc };
    enum class Easing { linear, easeOutQuad, easeInOutCubic };
    // Either an explicit time in seconds (always > 0) or "follow the frames and the frame rate".
    struct Duration {
        std::optional<double> seconds;
        bool isAuto() const { return !seconds; }
        bool operator==(const Duration&) const = default;
    };

    Kind kind = Kind::none;
    double dx = 0;
    double dy = 0;
    Easing easing = Easing::easeOutQuad;
    double height = 0;
    double reach = 0;
    std::optional<int> apexFrame;
    Duration duration;
    std::optional<int> fromFrame;
    std::optional<int> toFrame;

    bool operator==(const SpriteMotion&) const = default;

    // Only active segments ever move the pet.
    bool isActive() const { return kind == Kind::displace || (kind == Kind::arc && height > 0); }

    // Nothing only when the value is not a JSON object.
    static std::optional<SpriteMotion> fromJson(const nlohmann::ordered_json& j);
};
