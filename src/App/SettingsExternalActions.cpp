// Commands whose features other parts of the program bring: each body hands over to their handlers.

#include "App/SettingsExternalActions.h"

#include "Core/Pet/OwedAnswers.h"
#include "App/AppDelegate.h"
#include "App/PetActionMenu.h"
#include "Core/World/World.h"
#include "Platform/Log.h"
#include "App/SkinHandlers.h"

TARBIK_DEFINE_LOG(lcSettingsExternal, "SettingsExternalActions")

namespace SettingsExternalActions {

void notAvailableYet(World* world, const QString& feature) {
    qCInfo(lcSettingsExternal).noquote() << "SettingsExternalActions: not available yet:" << feature;
    if (world) OwedAnswers::showNow(world->pet, PetActionMenu::notYetLine(), 3.0);
}

}  // namespace SettingsExternalActions


// ---- looks, skins and accessories --------------------------------------------------------------
void AppDelegate::pickAspetto(const QString& id) { if (auto* h = skinHandlers()) h->pickAspetto(id); }
void AppDelegate::toggleAlwaysPrimaryForm(bool on) { if (auto* h = skinHandlers()) h->toggleAlwaysPrimaryForm(on); }
void AppDelegate::toggleGadgetFromSettings(const QString& id) { if (auto* h = skinHandlers()) h->toggleGadgetFromSettings(id); }
void AppDelegate::clearGadgetsAction() { if (auto* h = skinHandlers()) h->clearGadgetsAction(); }
void AppDelegate::importSkinDialog() { if (auto* h = skinHandlers()) h->importSkinDialog(); }
void AppDelegate::performSkinImport(const QString& path) { if (auto* h = skinHandlers()) h->performSkinImport(path); }
void AppDelegate::manageImportedSkinsDialog() { if (auto* h = skinHandlers()) h->manageImportedSkinsDialog(); }

// ---- the work assistant ------------------------------------------------------------------------
// Its settings commands are in AppDelegateWorker.cpp.
