// The status panel's commands: the brain chips, the two switches, the windows and the footer.

#include "App/AppDelegate.h"
#include "App/BehaviourToggles.h"
#include "App/BrainHandlers.h"
#include "App/PetActionMenu.h"
#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/World.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "UI/Windows/GameModeWindow.h"
#include "UI/Windows/Onboarding/OnboardingWizard.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"
#include "UI/Windows/Settings/SettingsWindow.h"

namespace {
// A command of the delegate, run only while it exists.
std::function<void()> panelCommand(QPointer<AppDelegate> d, void (AppDelegate::*act)()) {
    return [d, act] {
        if (d) (d.data()->*act)();
    };
}
}  // namespace

void AppDelegate::createStatusPanel() {
    if (statusPanel_ || !world_) return;
    const QPointer<AppDelegate> d(this);
    StatusPanelCommands c;
    c.chooseBrain = [d](LLMBackendKind kind) {
        if (!d) return;
        switch (kind) {
        case LLMBackendKind::auto_: return d->setBackendAuto();
        case LLMBackendKind::gemini: return d->setBackendGemini();
        case LLMBackendKind::apple: return d->setBackendApple();
        case LLMBackendKind::claudeCLI: return d->setBackendClaudeCLI();
        case LLMBackendKind::ollama: return d->setBackendOllama();
        case LLMBackendKind::zero: return d->setBackendZero();
        }
    };
    c.toggleGameMode = panelCommand(d, &AppDelegate::toggleGameMode);
    c.togglePin = [d] {
        if (!d) return;
        d->togglePetPin();
        d->refreshStatusPanel();
    };
    c.openChat = panelCommand(d, &AppDelegate::openChatHistory);
    c.openClipboard = panelCommand(d, &AppDelegate::openClipboardPicker);
    c.chooseAscension = panelCommand(d, &AppDelegate::presentAscensionDialog);
    c.openPetStatus = panelCommand(d, &AppDelegate::openPetStatusWindow);
    c.openDNAStats = panelCommand(d, &AppDelegate::openDNAStats);
    c.openBrainExplorer = panelCommand(d, &AppDelegate::openBrainExplorer);
    c.openDiary = panelCommand(d, &AppDelegate::openDiario);
    c.openWrapped = panelCommand(d, &AppDelegate::openTarbikWrapped);
    c.openSettings = panelCommand(d, &AppDelegate::openSettingsWindow);
    c.refreshWorkerCatalogue = panelCommand(d, &AppDelegate::refreshWorkerCatalogue);
    c.resetPet = panelCommand(d, &AppDelegate::resetPet);
    c.wakePet = panelCommand(d, &AppDelegate::wakePet);
    c.quit = panelCommand(d, &AppDelegate::quitApp);
    c.appleAvailable = [] { return false; };  // no on-device model in this build
    c.claudeAvailable = [] { return ClaudeCLIBackend::binaryPath().has_value(); };
    c.effectiveBrain = [d] {
        BrainHandlers* b = d ? d->brain() : nullptr;
        LLMRouter* r = b ? b->router() : nullptr;
        return r ? r->effectiveBackendKind() : LLMBackendKind::auto_;
    };
    statusPanel_ = new StatusPanelController(world_.get(), std::move(c));
}

void AppDelegate::refreshStatusPanel() {
    if (statusPanel_ && statusPanel_->isVisible()) statusPanel_->refresh();
    // Whatever changed the panel also shows in the open settings window and the first-run wizard.
    SettingsWindow::reloadCurrent();
    OnboardingWizard::permissionsChanged();
}

void AppDelegate::toggleGameMode() {
    if (!world_) return;
    world_->setGameMode(!world_->game.gameModeActive);
    refreshStatusPanel();
}

void AppDelegate::wakePet() {
    if (!world_) return;
    Pet& pet = world_->pet;
    // Knocked out by a CPU still at its limit, it would fall again at the next frame: say why instead.
    if (const QString why = world_->collapseReason(); !why.isEmpty()) {
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.showBubble(why, 5.0, false);
        refreshStatusPanel();
        return;
    }
    pet.zParticles.clear();
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.setState(PetState::walk);
    pet.stateTimer = 0;
    pet.stateDuration = 0;
}

void AppDelegate::gameModeChanged() {
    if (!world_) return;
    gameModeShown_ = world_->game.gameModeActive;
    if (!gameModeWindow_) {
        gameModeWindow_ = new GameModeWindow();
        gameModeWindow_->world = world_.get();
    }
    if (!gameModeShown_) {
        gameModeWindow_->hide();
        return;
    }
    // At the top centre of the play area; the badge takes the keyboard while the mode is on.
    const Rect& b = world_->geometry.fullBounds;
    const Point topLeftUp{b.midX() - GameModeWindow::badgeWidth / 2.0, b.maxY() - 12};
    const QPointF at = ScreenMapping::toQt(topLeftUp, ScreenMapping::primaryHeight());
    gameModeWindow_->move(at.toPoint());
    gameModeWindow_->show();
    gameModeWindow_->raise();
    gameModeWindow_->activateWindow();
    gameModeWindow_->setFocus();
}

void AppDelegate::toggleBehaviour(const QString& action) {
    if (!world_) return;
    if (BehaviourToggles::toggle(*world_, action)) refreshStatusPanel();
}
