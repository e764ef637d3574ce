#pragma once

#include <cstddef>
#include <functional>

#include <QString>

#include "Core/Pet/IdleAction.h"

// What the pet is doing: the state of its state machine. Two cases carry a value (the direction of
// a climb, the idle action); the others are plain. Compare with ==; ask kind() to match a case
// whatever its value (every idle action, both climb directions).
class PetState {
public:
    enum class Kind {
        climb,
        idle,
        walk,
        fall,
        jump,
        sleep,
        alert,
        carried,
        eat,
        thinking,
        askingFeed,
        askingSelfSnack,
        exercise,
        running,
        yoga,
        collapsed,
        drinking,
        swinging,
        hiding,
        relaxing,
        phoenixAscension,
        sageAscension,
    };
    static constexpr int kindCount = 22;

    static constexpr PetState climb(bool up) { return PetState(Kind::climb, up, IdleAction::lookAround); }
    static constexpr PetState idle(IdleAction action) { return PetState(Kind::idle, false, action); }

    // The plain cases, spelled as values: PetState::walk, PetState::fall, ...
    static const PetState walk, fall, jump, sleep, alert, carried, eat, thinking, askingFeed,
        askingSelfSnack, exercise, running, yoga, collapsed, drinking, swinging, hiding, relaxing,
        phoenixAscension, sageAscension;

    // A plain case from its kind; climb and idle take their value from climb()/idle().
    static constexpr PetState plain(Kind k) { return PetState(k, false, IdleAction::lookAround); }

    constexpr Kind kind() const { return kind_; }
    constexpr bool is(Kind k) const { return kind_ == k; }
    constexpr bool isClimb() const { return kind_ == Kind::climb; }
    constexpr bool isIdle() const { return kind_ == Kind::idle; }
    // Meaningful only for climb.
    constexpr bool climbsUp() const { return up_; }
    // Meaningful only for idle.
    constexpr IdleAction idleAction() const { return action_; }

    constexpr bool operator==(const PetState& o) const {
        if (kind_ != o.kind_) return false;
        if (kind_ == Kind::climb) return up_ == o.up_;
        if (kind_ == Kind::idle) return action_ == o.action_;
        return true;
    }

    // The folder of a skin package whose frames show this state: one folder per climb direction,
    // one shared by every idle action, else the case's own name.
    QString spriteActionFolder() const;
    // The case's name as written in code ("climb(up: true)", "idle(action: sit)", "walk"), for logs.
    QString debugName() const;

    std::size_t hash() const {
        std::size_t h = std::size_t(kind_) * 16;
        if (kind_ == Kind::climb) h += up_ ? 1 : 0;
        if (kind_ == Kind::idle) h += std::size_t(action_);
        return h;
    }

private:
    constexpr PetState(Kind k, bool up, IdleAction a) : kind_(k), up_(up), action_(a) {}

    Kind kind_;
    bool up_;
    IdleAction action_;
};

inline constexpr PetState PetState::walk = PetState::plain(PetState::Kind::walk);
inline constexpr PetState PetState::fall = PetState::plain(PetState::Kind::fall);
inline constexpr PetState PetState::jump = PetState::plain(PetState::Kind::jump);
inline constexpr PetState PetState::sleep = PetState::plain(PetState::Kind::sleep);
inline constexpr PetState PetState::alert = PetState::plain(PetState::Kind::alert);
inline constexpr PetState PetState::carried = PetState::plain(PetState::Kind::carried);
inline constexpr PetState PetState::eat = PetState::plain(PetState::Kind::eat);
inline constexpr PetState PetState::thinking = PetState::plain(PetState::Kind::thinking);
inline constexpr PetState PetState::askingFeed = PetState::plain(PetState::Kind::askingFeed);
inline constexpr PetState PetState::askingSelfSnack = PetState::plain(PetState::Kind::askingSelfSnack);
inline constexpr PetState PetState::exercise = PetState::plain(PetState::Kind::exercise);
inline constexpr PetState PetState::running = PetState::plain(PetState::Kind::running);
inline constexpr PetState PetState::yoga = PetState::plain(PetState::Kind::yoga);
inline constexpr PetState PetState::collapsed = PetState::plain(PetState::Kind::collapsed);
inline constexpr PetState PetState::drinking = PetState::plain(PetState::Kind::drinking);
inline constexpr PetState PetState::swinging = PetState::plain(PetState::Kind::swinging);
inline constexpr PetState PetState::hiding = PetState::plain(PetState::Kind::hiding);
inline constexpr PetState PetState::relaxing = PetState::plain(PetState::Kind::relaxing);
inline constexpr PetState PetState::phoenixAscension = PetState::plain(PetState::Kind::phoenixAscension);
inline constexpr PetState PetState::sageAscension = PetState::plain(PetState::Kind::sageAscension);

template <>
struct std::hash<PetState> {
    std::size_t operator()(const PetState& s) const noexcept { return s.hash(); }
};
