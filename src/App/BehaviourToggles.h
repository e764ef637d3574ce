#pragma once

#include <optional>
#include <vector>

#include <QString>

class World;

// The switches of the pet's optional behaviours: each flips one user default and the pet tells
// the state now in force.
namespace BehaviourToggles {

struct Toggle {
    const char* action;  // the command's name, as the panel and the settings call it
    const char* key;     // the user default it flips; absent means on
    const char* onLine;
    const char* offLine;
    double seconds;
};

const std::vector<Toggle>& table();
const Toggle* find(const QString& action);

// Flips the switch, confirms in a bubble and returns the new value; nothing for an unknown action.
std::optional<bool> toggle(World& world, const QString& action);

}  // namespace BehaviourToggles
