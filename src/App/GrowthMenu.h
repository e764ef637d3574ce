#pragma once

#include <functional>

#include <QString>

class Pet;
class QMenu;
class QWidget;

// The "Crescita" submenu of the program's menu: the evolution rhythms, the ascension choice,
// rejuvenation, the telemetry and letting the pet go.
namespace GrowthMenu {

struct Commands {
    std::function<void(const QString& presetName)> setPreset;
    std::function<void()> chooseAscension;
    std::function<void()> rejuvenate;
    std::function<void()> showTelemetry;
    std::function<void()> letGo;
};

// The ascension entry is there only while the path can still be chosen, looked at each time the
// menu opens; `pet` answers null when there is no pet.
QMenu* create(QWidget* parent, std::function<const Pet*()> pet, Commands commands);

}  // namespace GrowthMenu
