// The look commands as the tray menu and the dropped-files menu reach them (the settings window's
// look tab calls the same handlers).

#include <QAction>
#include <QMenu>

#include "App/AppDelegate.h"
#include "App/HandlerPrompts.h"
#include "App/SkinHandlers.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "UI/PetView/PetView.h"
#include "UI/Skins/UserSkins.h"
#include "UI/Windows/SkinPackageDialog.h"
#include "UI/Windows/Settings/SettingsWindow.h"

// Builds the look submenu of the tray menu and routes its entries to one SkinHandlers object,
// created the first time it is needed and kept in skins_. The submenu is emptied and refilled
// whenever it is about to open, so its ticks and skin names follow the defaults and the pet's
// stats at that moment. With no world no handler object is built and the submenu stays empty. The
// click slots ask for the handlers again instead of keeping the pointer, because setPrompts
// discards the object and the next request builds a new one.
SkinHandlers* AppDelegate::skinHandlers() {
    if (!skins_ && world_) {
        SkinHandlers::Hooks hooks;
        // A QPointer turns null when the delegate is destroyed, so a hook called late does
        // nothing.
        hooks.refreshPanel = [self = QPointer<AppDelegate>(this)] {
            if (self) self->refreshStatusPanel();
        };
        hooks.redrawPet = [self = QPointer<AppDelegate>(this)] {
            if (self && self->petView_) self->petView_->update();
        };
        hooks.reloadSettings = [] { SettingsWindow::reloadCurrent(); };
        hooks.choosePackage = &SkinPackageDialog::choosePackage;
        hooks.chooseFromList = [](const HandlerAlert& alert, const QStringList& titles) {
            return SkinPackageDialog::chooseFromList(alert.message, alert.informative, alert.buttons, titles);
        };
        skins_ = std::make_unique<SkinHandlers>(*world_, prompts(), std::move(hooks));
    }
    return skins_.get();
}

void AppDelegate::installLookMenu() {
    if (!appMenu_) return;
    QMenu* look = appMenu_->addMenu(QStringLiteral("🎨 Aspetto"));
    connect(look, &QMenu::aboutToShow, this, [this, look] { rebuildLookMenu(look); });
    // Filled once here too, so the submenu already has its entries before the first aboutToShow.
    rebuildLookMenu(look);
}

void AppDelegate::rebuildLookMenu(QMenu* menu) {
    // Without this, each opening would append another full set of entries to the previous one.
    menu->clear();
    SkinHandlers* h = skinHandlers();
    if (!h || !world_) return;
    const Defaults& d = world_->defaults();
    const QString active = d.stringValue(QStringLiteral("skin.active"));
    // Passing a value for `checked`, even false, makes the entry checkable; leaving it out gives a
    // plain command.
    const auto add = [&](const QString& title, auto&& slot, std::optional<bool> checked = std::nullopt) {
        QAction* a = menu->addAction(title);
        if (checked) {
            a->setCheckable(true);
            a->setChecked(*checked);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The empty string asks for the look without a skin. The tick needs both no active skin and no
    // stored pet.forcedRealm, whatever value that key holds.
    add(QStringLiteral("🧬 Me stesso (dal DNA)"), [this] { skinHandlers()->pickAspetto(QString()); },
        active.isEmpty() && !d.contains(QStringLiteral("pet.forcedRealm")));
    // The catalogue lists skins with a manifest; an imported skin may have none.
    QStringList skins = SkinPackage::availableSkins();
    for (const QString& imported : UserSkins::listNames())
        if (!skins.contains(imported)) skins << imported;
    // The prefix tells a skin from the empty choice above: a skin named fox is sent as skin:fox,
    // but compared with skin.active as plain fox.
    for (const QString& skin : skins)
        add(SkinHandlers::skinDisplayName(skin), [this, skin] { skinHandlers()->pickAspetto(QStringLiteral("skin:") + skin); },
            skin == active);
    menu->addSeparator();
    QMenu* gadgets = menu->addMenu(QStringLiteral("🎩 Accessori"));
    const QStringList worn = world_->pet.stats.equippedAccessories;
    for (const QString& id : {QStringLiteral("wings"), QStringLiteral("halo"), QStringLiteral("aura"),
                              QStringLiteral("face_extra"), QStringLiteral("tail"), QStringLiteral("hat")}) {
        QAction* a = gadgets->addAction(SkinHandlers::gadgetLabel(id));
        a->setCheckable(true);
        a->setChecked(worn.contains(id));
        a->setData(id);
        // The slot sends the id kept in the action's data, not the new tick; the tick is read
        // again from the worn list at the next opening.
        connect(a, &QAction::triggered, this, [this, a] { skinHandlers()->toggleGadget(a->data()); });
    }
    gadgets->addSeparator();
    QAction* clear = gadgets->addAction(QStringLiteral("🧹 Togli tutti gli accessori"));
    connect(clear, &QAction::triggered, this, [this] { skinHandlers()->clearGadgetsAction(); });
    const bool legacy = d.boolValue(QStringLiteral("pet.alwaysLegacy"));
    // The value is captured when the menu is filled, so a click asks for the opposite of the tick
    // on show.
    add(QStringLiteral("🐰 Forma primaria sempre"), [this, legacy] { skinHandlers()->toggleAlwaysPrimaryForm(!legacy); }, legacy);
    menu->addSeparator();
    add(QStringLiteral("🧩 Importa una skin…"), [this] { skinHandlers()->importSkinDialog(); });
    add(QStringLiteral("🗑️ Rimuovi skin importata…"), [this] { skinHandlers()->manageImportedSkinsDialog(); });
}
