// The memory, backup and privacy commands as the settings, the panel and the menus reach them.

#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

#include "App/AppDelegate.h"
#include "App/DiaryBackupsMenu.h"
#include "App/HandlerPrompts.h"
#include "App/MemoryHandlers.h"
#include "App/PlaceHandlers.h"
#include "App/PersonalityHandlers.h"
#include "App/SkinHandlers.h"
#include "App/StatsReset.h"
#include "App/VoiceHandlers.h"
#include "Core/World/World.h"
#include "Core/World/Services/PetVoice.h"
#include "Platform/System/FileOpener.h"
#include "Storage/TarbikMDStore.h"
#include "UI/Windows/Pickers/ClipboardPicker.h"
#include "UI/Windows/Settings/SettingsWindow.h"

// Gives the delegate's memory, place, voice and personality commands their handler objects and
// forwards the commands to them. A getter builds its object on the first call, from the world, the
// shared prompts and callbacks into the delegate, then keeps it. Without a world it builds
// nothing, so the forwarding commands test the pointer and do nothing when it is null. All these
// objects get the same prompts, which are created on first request; replacing the prompts
// therefore means dropping the objects too. A few commands, such as the diary backups menu and the
// stats reset, work without a handler object.
std::shared_ptr<HandlerPrompts> AppDelegate::prompts() {
    if (!prompts_) prompts_ = HandlerPrompts::desktop();
    return prompts_;
}

// The handler objects received the old prompts when they were built, so they are destroyed here
// and built again with the new ones at their next use. A pointer obtained earlier from a getter,
// skinHandlers() included, is invalid after this call: fetch it anew, and don't call this from
// inside a handler's own method. Passing null brings back the desktop prompts, since prompts()
// creates them whenever the pointer is empty.
void AppDelegate::setPrompts(std::shared_ptr<HandlerPrompts> prompts) {
    prompts_ = std::move(prompts);
    memory_.reset();
    places_.reset();
    voices_.reset();
    personality_.reset();
    skins_.reset();
}

MemoryHandlers* AppDelegate::memoryHandlers() {
    if (!memory_ && world_) {
        MemoryHandlers::Hooks hooks;
        hooks.refreshPanel = [self = QPointer<AppDelegate>(this)] {
            if (self) self->refreshStatusPanel();
        };
        // fromLocalFile builds a proper file URL from a plain path; parsed as a URL directly, a
        // folder name containing # would be cut at that character. The result of openUrl is
        // returned to the handler.
        hooks.openFolder = [](const QString& dir) { return QDesktopServices::openUrl(QUrl::fromLocalFile(dir)); };
        hooks.refreshVisibleClipboardPicker = [self = QPointer<AppDelegate>(this)] {
            // The view is touched only after the panel is found, because both are created together
            // at the first opening. A hidden picker is left alone: openClipboardPicker refreshes
            // it before showing it again.
            if (self && self->clipboardPicker_ && self->clipboardPicker_->isVisible()) self->clipboardView_->refresh();
        };
        memory_ = std::make_unique<MemoryHandlers>(*world_, prompts(), std::move(hooks));
    }
    return memory_.get();
}

PlaceHandlers* AppDelegate::placeHandlers() {
    if (!places_ && world_) {
        places_ = std::make_unique<PlaceHandlers>(
            *world_, prompts(),
            [self = QPointer<AppDelegate>(this)] {
                if (self) self->refreshStatusPanel();
            },
            [] { SettingsWindow::reloadCurrent(); });
        // Unlike the two callbacks above, this one is a member set after construction, so it has
        // to be in place before the pointer is handed out.
        places_->openFolder = [](const QString& dir) { return QDesktopServices::openUrl(QUrl::fromLocalFile(dir)); };
    }
    return places_.get();
}

void AppDelegate::toggleF4Local() {
    if (auto* m = memoryHandlers()) m->toggleF4Local();
}
void AppDelegate::migrateVectorMemory() {
    if (auto* m = memoryHandlers()) m->migrateVectorMemory();
}
void AppDelegate::wipeVectorMemory() {
    if (auto* m = memoryHandlers()) m->wipeVectorMemory();
}
void AppDelegate::toggleZeroRetrieval(bool on) {
    if (auto* m = memoryHandlers()) m->toggleZeroRetrieval(on);
}
void AppDelegate::createBrainSnapshotNow() {
    if (auto* m = memoryHandlers()) m->createBrainSnapshotNow();
}
void AppDelegate::restoreLastBrainSnapshot() {
    if (auto* m = memoryHandlers()) m->restoreLastBrainSnapshot();
}
void AppDelegate::openBrainBackupsDir() {
    if (auto* m = memoryHandlers()) m->openBrainBackupsDir();
}
void AppDelegate::expandBrainViaGemini() {
    if (auto* m = memoryHandlers()) m->expandBrainViaGemini();
}
// The list is the delegate's own picker, so no handler is involved; clearing does go through the
// memory handlers, which hold the hook that refreshes an open picker.
void AppDelegate::showClipboardHistory() { openClipboardPicker(); }
void AppDelegate::clearClipboardHistory() {
    if (auto* m = memoryHandlers()) m->clearClipboardHistory();
}
void AppDelegate::showRecentMemories() {
    if (auto* m = memoryHandlers()) m->showRecentMemories();
}

void AppDelegate::requestCalendarAccess() {
    if (auto* p = placeHandlers()) p->requestCalendarAccess();
}
void AppDelegate::useMyLocationForWeather() {
    if (auto* p = placeHandlers()) p->useMyLocationForWeather();
}
void AppDelegate::searchCityForWeather() {
    if (auto* p = placeHandlers()) p->searchCityForWeather();
}
void AppDelegate::forgetWeatherLocation() {
    if (auto* p = placeHandlers()) p->forgetWeatherLocation();
}
void AppDelegate::toggleShareLocationWithBrain() {
    if (auto* p = placeHandlers()) p->toggleShareLocationWithBrain();
}
void AppDelegate::promptAccessibility() {
    if (auto* p = placeHandlers()) p->promptAccessibility();
}

// Needs the voice as well as the world. Called before either exists it returns null and stores
// nothing, so a later call can still build the object.
VoiceHandlers* AppDelegate::voiceHandlers() {
    if (!voices_ && world_ && voice_) {
        VoiceHandlers::Hooks hooks;
        hooks.refreshPanel = [self = QPointer<AppDelegate>(this)] {
            if (self) self->refreshStatusPanel();
        };
        voices_ = std::make_unique<VoiceHandlers>(*world_, *voice_, prompts(), std::move(hooks));
    }
    return voices_.get();
}

PersonalityHandlers* AppDelegate::personalityHandlers() {
    if (!personality_ && world_) {
        PersonalityHandlers::Hooks hooks;
        hooks.refreshPanel = [self = QPointer<AppDelegate>(this)] {
            if (self) self->refreshStatusPanel();
        };
        // The outcome travels through `done`, which is moved on to FileOpener. Unlike
        // refreshPanel, this hook still makes its call when the delegate is gone, passing a null
        // pointer in its place.
        hooks.openFile = [self = QPointer<AppDelegate>(this)](const QString& path, std::function<void(bool)> done) {
            FileOpener::open(path, self.data(), std::move(done));
        };
        personality_ = std::make_unique<PersonalityHandlers>(*world_, prompts(), std::move(hooks));
    }
    return personality_.get();
}

// The voice commands from here on do nothing until both the world and the voice exist; the
// QVariant is handed over as it came, for the handler to read.
void AppDelegate::pickMacVoiceInSettings(const QVariant& v) {
    if (auto* h = voiceHandlers()) h->pickMacVoiceInSettings(v);
}
void AppDelegate::pickGoogleVoiceInSettings(const QVariant& v) {
    if (auto* h = voiceHandlers()) h->pickGoogleVoiceInSettings(v);
}
void AppDelegate::pickSystemVoice() {
    if (auto* h = voiceHandlers()) h->pickSystemVoice();
}
void AppDelegate::pickGoogleVoice(const QVariant& v) {
    if (auto* h = voiceHandlers()) h->pickGoogleVoice(v);
}
void AppDelegate::pickVoice(const QVariant& v) {
    if (auto* h = voiceHandlers()) h->pickVoice(v);
}
void AppDelegate::toggleVoice() {
    if (auto* h = voiceHandlers()) h->toggleVoice();
}
void AppDelegate::promptSetGoogleTTSKey() {
    if (auto* h = voiceHandlers()) h->promptSetGoogleTTSKey();
}
void AppDelegate::removeGoogleTTSKey() {
    if (auto* h = voiceHandlers()) h->removeGoogleTTSKey();
}
void AppDelegate::handleGoogleTTSForbidden() {
    if (auto* h = voiceHandlers()) h->handleGoogleTTSForbidden();
}
void AppDelegate::showTavilyKeyDialog() {
    if (auto* h = voiceHandlers()) h->showTavilyKeyDialog();
}

// The personality commands need only the world, so they work even where the voice commands have no
// handler.
void AppDelegate::showRenameDialog() {
    if (auto* h = personalityHandlers()) h->showRenameDialog();
}
void AppDelegate::openPersonalityJSON() {
    if (auto* h = personalityHandlers()) h->openPersonalityJSON();
}
void AppDelegate::openTarbikMD() {
    if (auto* h = personalityHandlers()) h->openTarbikMD();
}
void AppDelegate::syncNameInDiary() {
    if (auto* h = personalityHandlers()) h->syncNameInDiary();
}
void AppDelegate::reloadTarbikMD() {
    if (auto* h = personalityHandlers()) h->reloadTarbikMD();
}
// Also the target of the diary backups menu, which passes the path of the chosen backup.
void AppDelegate::restoreBackup(const QString& backupPath) {
    if (auto* h = personalityHandlers()) h->restoreBackup(backupPath);
}
void AppDelegate::showDiaryBackupsMenu() {
    // popup() returns at once, so the menu must outlive this function: it is allocated on the heap
    // and deletes itself when it closes.
    auto* menu = new QMenu(QStringLiteral("🗂️ Backup del diario"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The backups are listed again at each call, so one made since the last time appears. The menu
    // has no parent and may outlast the delegate, hence the guarded pointer in the callback.
    DiaryBackupsMenu::fill(*menu, TarbikMDStore::backups(), [self = QPointer<AppDelegate>(this)](const QString& path) {
        if (self) self->restoreBackup(path);
    });
    menu->popup(QCursor::pos());
}
void AppDelegate::evolveNow() {
    if (auto* h = personalityHandlers()) h->evolveNow();
}
void AppDelegate::toggleAutoEvolve() {
    if (auto* h = personalityHandlers()) h->toggleAutoEvolve();
}
void AppDelegate::rewriteDiaryStyle() {
    if (auto* h = personalityHandlers()) h->rewriteDiaryStyle();
}
void AppDelegate::reloadPersonality() {
    if (auto* h = personalityHandlers()) h->reloadPersonality();
}
void AppDelegate::translatePersonalityToEnglish() {
    if (auto* h = personalityHandlers()) h->translatePersonalityToEnglish();
}
void AppDelegate::toggleSpontaneous() {
    if (auto* h = personalityHandlers()) h->toggleSpontaneous();
}
void AppDelegate::showLastSpontaneous() {
    if (auto* h = personalityHandlers()) h->showLastSpontaneous();
}

void AppDelegate::resetStats() {
    if (!world_) return;
    // Calling prompts() first creates the desktop prompts if none are set, so the dereference has
    // an object behind it. The panel refresh goes along as a callback for the reset to run.
    StatsReset::resetStats(*world_, *prompts(), [self = QPointer<AppDelegate>(this)] {
        if (self) self->refreshStatusPanel();
    });
}
