/*
 * Gives a pet state its text forms: the folder name for its sprites and a fuller name for
 * debugging. Both start from one table of plain names and treat apart the kinds that carry a
 * payload, which is the direction for climb and the action for idle.
 */
#include "Core/Pet/PetState.h"

namespace {

const char* plainName(PetState::Kind k) {
    using K = PetState::Kind;
    // With no default label, compilers can warn when a new kind is left out; the return after the
    // switch covers a value outside the enumerators.
    switch (k) {
    case K::climb: return "climb";
    case K::idle: return "idle";
    case K::walk: return "walk";
    case K::fall: return "fall";
    case K::jump: return "jump";
    case K::sleep: return "sleep";
    case K::alert: return "alert";
    case K::carried: return "carried";
    case K::eat: return "eat";
    case K::thinking: return "thinking";
    case K::askingFeed: return "askingFeed";
    case K::askingSelfSnack: return "askingSelfSnack";
    case K::exercise: return "exercise";
    case K::running: return "running";
    case K::yoga: return "yoga";
    case K::collapsed: return "collapsed";
    case K::drinking: return "drinking";
    case K::swinging: return "swinging";
    case K::hiding: return "hiding";
    case K::relaxing: return "relaxing";
    case K::phoenixAscension: return "phoenixAscension";
    case K::sageAscension: return "sageAscension";
    }
    return "walk";
}

const char* idleName(IdleAction a) {
    switch (a) {
    case IdleAction::lookAround: return "lookAround";
    case IdleAction::stretch: return "stretch";
    case IdleAction::yawn: return "yawn";
    case IdleAction::sit: return "sit";
    }
    return "lookAround";
}

}  // namespace

QString PetState::spriteActionFolder() const {
    // Only the direction of a climb changes the folder; an idle state gives "idle" whatever its
    // action.
    if (kind_ == Kind::climb) return up_ ? QStringLiteral("climb_up") : QStringLiteral("climb_down");
    return QString::fromLatin1(plainName(kind_));
}

QString PetState::debugName() const {
    if (kind_ == Kind::climb) return up_ ? QStringLiteral("climb(up: true)") : QStringLiteral("climb(up: false)");
    // An idle state that yawns reads "idle(action: yawn)".
    if (kind_ == Kind::idle) return QStringLiteral("idle(action: %1)").arg(QLatin1String(idleName(action_)));
    return QString::fromLatin1(plainName(kind_));
}
