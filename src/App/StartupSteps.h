#pragma once

class Defaults;

// Small steps of the program's start that need no window.
namespace StartupSteps {

// The skin once called "deved" is "zevevodo" now: a user still wearing it by the old name keeps
// wearing it. Any other value, or none, is left as found.
void migrateDevedSkinNameIfNeeded(Defaults& defaults);

}  // namespace StartupSteps
