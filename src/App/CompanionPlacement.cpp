#include "App/CompanionPlacement.h"

#include <algorithm>

namespace CompanionPlacement {

namespace {
constexpr double kYesNoWidth = 186;
constexpr double kYesNoHeight = 38;
}  // namespace

Point clipboardPicker(const PetPose& pet, Size panel, const Rect& b) {
    double y = std::min(pet.levelAboveHead() + 80, b.maxY() - panel.height - 8);
    y = std::max(b.minY() + 8, y);
    double x = std::min(pet.at.x - panel.width / 2, b.maxX() - panel.width - 8);
    x = std::max(b.minX() + 8, x);
    return {x, y};
}

Point ambientPanel(const PetPose& pet, Size panel, const Rect& area) {
    double y = pet.levelAboveHead() + 12;
    if (y + panel.height > area.maxY() - 6) {
        // The head height taken away from the anchor on a floor and added on a ceiling.
        const double from = pet.onCeiling ? pet.at.y + pet.headHeight() : pet.at.y - pet.headHeight();
        y = std::max(area.minY() + 6, from - panel.height - 12);
    }
    double x = std::max(area.minX() + 6, pet.at.x - panel.width / 2);
    x = std::min(area.maxX() - panel.width - 6, x);
    return {x, y};
}

Rect gameBadge(const Rect& b) { return {b.midX() - 380, b.maxY() - 50 - 12, 760, 50}; }

Point yesNo(const PetPose& pet, const Rect& v) {
    const double other = pet.onCeiling ? pet.at.y - pet.headHeight() : pet.at.y + pet.headHeight();
    const double top = std::max(pet.at.y, other), bottom = std::min(pet.at.y, other);
    const double r = pet.radius;
    const double x0 = pet.at.x - kYesNoWidth / 2;
    const double yBelow = bottom - kYesNoHeight - 12;
    // A small pet on a floor with no dock under it would put the buttons half under the screen's
    // edge; they rise into the frame rather than fall back onto the question bubble above the head.
    const double yMid = std::max((top + bottom) / 2 - kYesNoHeight / 2, v.minY() + 2);
    if (v.minY() + 4 <= yBelow && v.minX() + 2 <= x0 && x0 + kYesNoWidth <= v.maxX() - 2) return {x0, yBelow};
    const double xRight = pet.at.x + r + 14;
    if (xRight + kYesNoWidth <= v.maxX() - 2 && v.minY() + 2 <= yMid) return {xRight, yMid};
    const double xLeft = pet.at.x - r - 14 - kYesNoWidth;
    if (v.minX() + 2 <= xLeft && v.minY() + 2 <= yMid) return {xLeft, yMid};
    return {x0, top + 60};
}

std::optional<YesNoLabels> yesNoLabels(PetState::Kind state, double now, double updateOfferUntil) {
    if (state == PetState::Kind::askingFeed) return YesNoLabels{QStringLiteral("mangia"), QStringLiteral("ignora")};
    if (state == PetState::Kind::askingSelfSnack)
        return YesNoLabels{QStringLiteral("mangia i log"), QStringLiteral("lasciali")};
    if (now < updateOfferUntil) return YesNoLabels{QStringLiteral("aggiorna"), QStringLiteral("dopo")};
    return std::nullopt;
}

}  // namespace CompanionPlacement
