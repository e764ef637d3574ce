// Where the pet plants the door it hides behind: on the floor it stands on, inside its play area.

#include <algorithm>
#include <cmath>

#include "Core/Space/HideDoorPlacement.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"

namespace {

// Kept free between the door and either end of the surface.
constexpr double hideDoorEndMargin = 22;
constexpr double hideDoorDevedReach = 90;

// Cuts the fraction off for the log text; the door itself keeps its exact coordinates.
QString hideDoorWhole(double v) { return QString::number(static_cast<long long>(std::trunc(v))); }

}  // namespace

// Returns true only when a door has been stored on the pet. Each refusal returns false, and the
// pet explains itself in a bubble only when force is set. Force does not lift any of the
// conditions.
bool World::prepareHideDoor(bool force) {
    const bool free = pet.state.isIdle() || pet.state.is(PetState::Kind::walk);
    if (!free) {
        if (force) pet.showBubble(QStringLiteral("aspetta che mi libero…"), 1.8, false);
        return false;
    }
    if (!pet.surface || pet.orientation == Orientation::ceiling || pet.surface->orientation == Orientation::ceiling) {
        if (force) pet.showBubble(QStringLiteral("non posso piantare una porta qui"), 2.5, false);
        return false;
    }
    const Surface& s = *pet.surface;
    const double y = s.y;
    const double lo = s.xMin + hideDoorEndMargin, hi = s.xMax - hideDoorEndMargin;
    // On a surface from 100 to 500 the door may stand between 122 and 478, so a pet at 110 gets
    // its door at 122.
    double x = std::max(lo, std::min(pet.x, hi));

    // The deved skin's door stands beside it, on the side with more room, and it turns that way.
    if (defaults().stringValue(QStringLiteral("skin.active")) == QLatin1String("zevevodo")) {
        const double roomRight = hi - pet.x, roomLeft = pet.x - lo;
        // Equal room goes to the right. With limits 122 and 478 and the pet at 450, there is 28 on
        // the right and 328 on the left, so the door lands at 450 − 90 = 360 and the pet faces
        // left.
        if (roomLeft <= roomRight) {
            x = pet.x + std::max(0.0, std::min(roomRight, hideDoorDevedReach));
            pet.facingRight = true;
        } else {
            x = pet.x - std::max(0.0, std::min(roomLeft, hideDoorDevedReach));
            pet.facingRight = false;
        }
    }

    // The steps above look only at the surface, which says nothing about the play area, so that is
    // tested separately. This refusal is logged whether or not force is set.
    if (!hideDoorFits(geometry.gameBounds, x, y)) {
        if (force) pet.showBubble(QStringLiteral("non posso piantare una porta qui"), 2.5, false);
        services_.eventLog->event(QStringLiteral("hide-rejected"), QStringLiteral("door fuori area giocabile: (") +
                                                                      hideDoorWhole(x) + QStringLiteral(", ") +
                                                                      hideDoorWhole(y) + QStringLiteral("), force=") +
                                                                      (force ? "true" : "false"));
        return false;
    }
    // Written only after every check has passed, so a refused call leaves the previous door
    // coordinates as they were.
    pet.hidingDoorX = x;
    pet.hidingDoorY = y;
    pet.hidingFoundOpening = false;
    pet.hidingFoundT = 0;
    pet.hidingArriveT = -1;
    return true;
}
