#pragma once

#include <QString>

class World;

// The one place where the settings window, the wizard, the tray menu and the status panel reach
// features that come with other parts of the program (the introspection windows, skins and
// accessories, updates, the worker's engines and login). Until each is connected here, the pet
// says it is not available yet.
namespace SettingsExternalActions {

// The pet's bubble for a feature that is not there yet.
void notAvailableYet(World* world, const QString& feature);

}  // namespace SettingsExternalActions
