#pragma once

#include <QPointer>

#include "UI/Windows/Settings/SettingsRowKit.h"

class World;
class QScrollArea;
class ZoneGridView;

// What a tab of the settings window is built from: the world it shows (absent when gone) and the
// application's command handlers its controls call.
struct SettingsTabContext {
    QPointer<World> world;
    QPointer<QObject> appDel;
    SettingsRowKit kit() const { return SettingsRowKit(appDel.data()); }
};

// One builder per section; each returns the scrolling column of cards, built from the values of
// this moment.
namespace SettingsTabs {

QScrollArea* makeTabIdentita(const SettingsTabContext& ctx);
QScrollArea* makeTabCervello(const SettingsTabContext& ctx);
QScrollArea* makeTabWorker(const SettingsTabContext& ctx);
QScrollArea* makeTabCrescita(const SettingsTabContext& ctx);
QScrollArea* makeTabAspetto(const SettingsTabContext& ctx);
QScrollArea* makeTabVoce(const SettingsTabContext& ctx);
QScrollArea* makeTabMemoria(const SettingsTabContext& ctx);
QScrollArea* makeTabComportamento(const SettingsTabContext& ctx);
QScrollArea* makeTabAvanzate(const SettingsTabContext& ctx);

// The local model pop-up: installed models, then the known ones not installed, a custom id first.
SettingsOptions localModelOptions(const QStringList& installed, const QString& current);
// The behaviour tab's zone picture, applying each new zone to the world (a too small one is refused
// with the reason shown on the picture).
ZoneGridView* makeZoneGrid(World* world);
// Appends "⚙️ <model> (custom)" when no option carries the model.
void addCurrentModel(SettingsOptions& options, const QString& model);

}  // namespace SettingsTabs
