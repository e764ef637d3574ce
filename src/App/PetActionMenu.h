#pragma once

#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>

#include "Geometry/Rect.h"
#include "UI/Windows/ActionMenu/ActionMenuView.h"

class AppDelegate;
class World;

// What the pie menu holds for the pet's present situation, its look and where it opens.
namespace PetActionMenu {

// The buttons in ring order, states read now. Every action holds the delegate weakly.
std::vector<ActionMenuView::Item> items(World& world, QPointer<AppDelegate> delegate);

// The skin's theme when the active skin has one, else the realm's for a pet past its first era.
std::optional<ActionMenuView::MenuTheme> theme(const World& world);

// The window's bottom-left corner (y-up) for a w × h window centred on the pet's body, kept 4 pt
// inside the bounds; the lower and left margins win when the bounds are too small.
Point windowOrigin(double petX, double petY, bool onCeiling, double bodyRadius, double w, double h, const Rect& bounds);

// The line a button says for an action that is not part of this build yet.
QString notYetLine();

}  // namespace PetActionMenu
