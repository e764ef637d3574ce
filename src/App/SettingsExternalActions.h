#pragma once

#include <QString>

class World;

// The one place where the settings window, the wizard, the tray menu and the status panel reach
// features that live in other parts of the program (skins and accessories, the worker's engines
// and login, the work assistant's switches).
namespace SettingsExternalActions {

// The pet's bubble for a feature that is not there yet.
void notAvailableYet(World* world, const QString& feature);

// The work assistant's plain settings: a switch (`key`) and an engine's pinned model
// ("worker.model.<engine>", removed for the automatic choice). The pet confirms only a value that
// really changed; true when it changed.
bool setWorkerSwitch(World& world, const QString& key, bool on, const QString& onLine, const QString& offLine);
bool setWorkerModel(World& world, const QString& engine, const QString& model);

}  // namespace SettingsExternalActions
