#pragma once

#include <optional>

#include <QString>

#include "Geometry/Rect.h"
#include "Core/Pet/PetState.h"

// Where the small windows that live beside the pet go, in global y-up screen points. Pure geometry:
// the application delegate feeds it the pet and the areas and moves the windows.
namespace CompanionPlacement {

// The pet as the placements see it: its anchor (the feet on a floor, the hands on a ceiling),
// whether it hangs upside down, and its body radius (33 pt with a sprite skin, else its stage's).
struct PetPose {
    Point at;
    bool onCeiling = false;
    double radius = 0;

    double headHeight() const { return 2 * radius; }
    // The head's edge: above the anchor on a floor, below it on a ceiling.
    double headEdge() const { return onCeiling ? at.y - headHeight() : at.y + headHeight(); }
    // The level just above the pet's body, whichever way up it is.
    double levelAboveHead() const { return std::max(at.y, headEdge()); }
};

// The clipboard picker's (and the help picker's) origin: centred on the pet, 80 pt above its
// head, kept 8 pt inside the world's full bounds; the left and lower margins win when the picker
// does not fit.
Point clipboardPicker(const PetPose& pet, Size panel, const Rect& fullBounds);

// The ambient idea panel's origin: 12 pt above the pet, or below it when it would come closer than
// 6 pt to the top of the screen frame; kept 6 pt inside the frame sideways, the right margin
// winning when the panel is wider than the frame.
Point ambientPanel(const PetPose& pet, Size panel, const Rect& screenFrame);

// The game-mode badge: 760 × 50 pt, centred at the top of the full bounds, 12 pt below their edge.
Rect gameBadge(const Rect& fullBounds);

// The yes/no overlay's origin (186 × 38 pt): below the pet when it fits, else right of it, else
// left of it, else above it. `visible` is the main screen's visible frame (empty without one).
Point yesNo(const PetPose& pet, const Rect& visible);

// What the yes/no overlay offers this frame: the pet's own question first, then an open update
// offer; nothing hides the overlay.
struct YesNoLabels {
    QString yes;
    QString no;
    bool operator==(const YesNoLabels&) const = default;
};
std::optional<YesNoLabels> yesNoLabels(PetState::Kind state, double now, double updateOfferUntil);

}  // namespace CompanionPlacement
