// The status panel's commands: the brain chips, the two switches, the windows and the footer.

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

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
#include "UI/Windows/WindowFront.h"

namespace {
// A command of the delegate, run only while it exists.
std::function<void()> panelCommand(QPointer<AppDelegate> d, void (AppDelegate::*act)()) {
    return [d, act] {
        if (d) (d.data()->*act)();
    };
}

// The game-mode badge takes the keyboard: the game's keys reach it.
void takeKeyboard(GameModeWindow* badge) {
    badge->activateWindow();
    badge->setFocus();
}

// The pet's own window that takes the keyboard under a button held down now (the press that closed
// a popup), other than those of `except`; the active one when windows overlap there.
QWidget* pressedOwnWindow(std::initializer_list<const QWidget*> except) {
    if (QGuiApplication::mouseButtons() == Qt::NoButton) return nullptr;
    const QPoint at = QCursor::pos();
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (std::find(except.begin(), except.end(), w) != except.end() || !WindowFront::showing(w)) continue;
        const Qt::WindowFlags f = w->windowFlags();
        if (f & (Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (!w->frameGeometry().contains(at)) continue;
        if (w == QApplication::activeWindow()) return w;
        found = w;
    }
    return found;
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
    c.gameKey = [d](QKeyEvent* e) {
        if (!d || !d->gameModeWindow_ || !d->world_ || !d->world_->game.gameModeActive) return false;
        QCoreApplication::sendEvent(d->gameModeWindow_, e);
        return e->isAccepted();
    };
    c.appleAvailable = [] { return false; };  // no on-device model in this build
    c.claudeAvailable = [] { return ClaudeCLIBackend::binaryPath().has_value(); };
    c.effectiveBrain = [d] {
        BrainHandlers* b = d ? d->brain() : nullptr;
        LLMRouter* r = b ? b->router() : nullptr;
        return r ? r->effectiveBackendKind() : LLMBackendKind::auto_;
    };
    statusPanel_ = new StatusPanelController(world_.get(), std::move(c));
    // Closed while the game runs, the panel hands the keyboard back to the game's badge, unless
    // another window of the pet takes it: one a hot key opens, or one whose click closed the panel.
    connect(statusPanel_, &StatusPanelController::closed, this, [this] {
        if (!world_ || !world_->game.gameModeActive || !gameModeWindow_ || !gameModeWindow_->isVisible()) return;
        if (panelMakingWay_) return;
        if (QWidget* clicked = pressedOwnWindow({statusPanel_, gameModeWindow_})) {
            clicked->activateWindow();
            return;
        }
        takeKeyboard(gameModeWindow_);
    });
}

void AppDelegate::panelMakesWay() {
    if (!statusPanel_ || !statusPanel_->isVisible()) return;
    panelMakingWay_ = true;
    statusPanel_->closePanel("hot key");
    panelMakingWay_ = false;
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
    // However the mode changed (the switch, Escape on the badge, a command), an open panel shows it.
    const bool panelOpen = statusPanel_ && statusPanel_->isVisible();
    if (panelOpen) statusPanel_->refresh();
    // The keyboard must never be left with none of the program's windows while the panel is open: a
    // program that stops being the active one loses its open panel. So the panel takes the keyboard
    // back before the badge that holds it goes, and a badge shown under the open panel is not given
    // it (the panel hands the game its keys, and the badge takes them over when the panel closes).
    if (!gameModeShown_) {
        if (panelOpen && gameModeWindow_->isActiveWindow()) statusPanel_->activateWindow();
        gameModeWindow_->hide();
        return;
    }
    // At the top centre of the play area; the badge takes the keyboard while the mode is on.
    const Rect& b = world_->geometry.fullBounds;
    const Point topLeftUp{b.midX() - GameModeWindow::badgeWidth / 2.0, b.maxY() - 12};
    const QPointF at = ScreenMapping::toQt(topLeftUp, ScreenMapping::primaryHeight());
    gameModeWindow_->move(at.toPoint());
    gameModeWindow_->setAttribute(Qt::WA_ShowWithoutActivating, panelOpen);
    gameModeWindow_->show();
    gameModeWindow_->raise();
    if (!panelOpen) takeKeyboard(gameModeWindow_);
}

void AppDelegate::toggleBehaviour(const QString& action) {
    if (!world_) return;
    if (BehaviourToggles::toggle(*world_, action)) refreshStatusPanel();
}
