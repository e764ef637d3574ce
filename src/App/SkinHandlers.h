#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "UI/Skins/UserSkins.h"

class Defaults;
class HandlerPrompts;
class QObject;
struct HandlerAlert;
class World;

// The commands that change how the pet looks: the sprite skin it wears or the realm forced on its
// body, its primary form, the accessories it wears, and the import and removal of the user's skin
// packages. Each changes a setting, lets the pet confirm and asks the panel to rebuild. Main thread;
// an import runs on a worker thread and reports back here, one at a time.
class SkinHandlers {
public:
    struct Hooks {
        std::function<void()> refreshPanel;
        std::function<void()> redrawPet;
        // Rebuilds the open settings window's tabs; nothing while none is open.
        std::function<void()> reloadSettings;
        // The open panel for a package: the chosen path, nothing when cancelled.
        std::function<std::optional<QString>(const QString& title, const QString& message, const QString& prompt)>
            choosePackage;
        // The removal dialog with a pop-up list of titles: the chosen row after the first button,
        // nothing otherwise.
        std::function<std::optional<int>(const HandlerAlert& alert, const QStringList& titles)> chooseFromList;
    };

    SkinHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks);
    ~SkinHandlers();

    // An appearance radio button: "" automatic, "realm:<n>", "skin:<id>".
    void pickAspetto(const QString& identifier);
    // A skin button: the skin id, "" for the classic look.
    void pickSkinInSettings(const QString& identifier);
    void toggleAlwaysPrimaryForm(bool on);
    // The settings checkbox: no slot check, no bubble.
    void toggleGadgetFromSettings(const QString& id);
    // The menu item: its represented object is the accessory id.
    void toggleGadget(const QVariant& represented);
    void clearGadgetsAction();
    void importSkinDialog();
    // Starts the import on a worker thread; the alert comes when it ends. While one runs, another
    // is refused with a word of the pet.
    void performSkinImport(const QString& path);
    bool importRunning() const { return importing_; }
    void manageImportedSkinsDialog();

    static QString gadgetLabel(const QString& id);
    // At start: a worn skin whose pictures would not fit in memory is taken off before anything
    // loads it; the pet's line about it, nothing when the worn skin fits.
    static std::optional<QString> takeOffOversizedSkin(Defaults& defaults);
    // The lines of the "Import riuscito" alert.
    static QStringList importReportLines(const UserSkins::ImportReport& report);

    // --- Names the settings window owns ---------------------------------------------------------
    // The names the settings window shows, used in the pet's lines too.
    static QString skinDisplayName(const QString& id);
    static QString realmDisplayName(int index);

private:
    void say(const QString& text, double seconds) const;
    // The skin fits the memory a skin may take; otherwise the pet says so and the look stays.
    bool wearable(const QString& id);
    void saveAccessories(const QStringList& list);
    void refresh() const;
    void finishSkinImport(const UserSkins::ImportResult& result);
    // The one alert for an import that did not happen, with why.
    void importRefused(const QString& why);

    World& world_;
    std::shared_ptr<HandlerPrompts> prompts_;
    Hooks hooks_;
    // Owns the import's watcher: gone with the handlers, so a late result lands nowhere.
    std::unique_ptr<QObject> guard_;
    // Set when the program quits or the handlers go: the worker stops at its next step.
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    bool importing_ = false;
};
