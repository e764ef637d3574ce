#pragma once

#include <QString>

class World;

// The one place where the settings window, the wizard, the tray menu and the status panel reach
// features that live in other parts of the program (skins and accessories).
namespace SettingsExternalActions {

// The pet's bubble for a feature that is not there yet.
void notAvailableYet(World* world, const QString& feature);

}  // namespace SettingsExternalActions
