#pragma once

#include <QStringList>

// The spaceship picture the bebop laser target and cameo may show: looked for in the user's shared
// cameo folder, the installed resources and, in a development build, the source tree. Never in the
// working folder: what lies where the program happens to be started is not the program's.
namespace SwordfishAsset {
QStringList searchPaths();
// Some file exists at one of the paths (whether it decodes is not looked at).
bool isRealAvailable();
}  // namespace SwordfishAsset
