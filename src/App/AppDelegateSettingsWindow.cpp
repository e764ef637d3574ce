// The settings window and the first-run wizard as the tray, the status panel and the settings
// controls reach them, and the commands of the settings tabs that had no caller before.

#include <algorithm>

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include "App/AppDelegate.h"
#include "Core/Pet/OwedAnswers.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "App/BehaviourToggles.h"
#include "App/BrainHandlers.h"
#include "App/EvolutionHandlers.h"
#include "App/HandlerPrompts.h"
#include "App/LocalModelHandlers.h"
#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Tools/FileTools.h"
#include "Core/Evolution/DNAScorer.h"
#include "Core/Evolution/EvolutionTelemetry.h"
#include "Core/Space/PetZone.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Services/Food/FoodMover.h"
#include "Storage/DodeVevedEraruz.h"
#include "Storage/LocalTranscriptLogger.h"
#include "Storage/TranscriptLogger.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/Onboarding/OnboardingWizard.h"
#include "UI/Windows/Settings/SettingsWindow.h"

// Carries out what the settings controls ask for: opening the settings window and the wizard,
// choosing brain, models, palette and food destination, forcing pet actions, and opening or
// clearing logs. Several pickers first compare the choice with the current value and return
// silently when they match, so a control reporting its own value back changes nothing. Choices
// that pass go to the brain or local-model handlers, or straight into the world's defaults. Spoken
// answers go through say(), and commands that change what is on show refresh the panel or reload
// the settings window.
TARBIK_DEFINE_LOG(lcAppSettings, "AppDelegate")

void AppDelegate::say(const QString& text, double seconds) {
    // Silent without a world, so callers that can work without one, such as clearLogs, need no
    // check of their own.
    if (world_) OwedAnswers::showNow(world_->pet, text, seconds);
}

void AppDelegate::openSettingsWindow() {
    qCInfo(lcAppSettings).noquote() << "AppDelegate: settings window";
    SettingsWindow::show(world_.get(), this);
    // The worker tab lists the engines' models: read them again, and show the news if it is on screen.
    WorkerModelCatalog::refreshInBackground([] {
        // The refresh may end after the window was closed or another section was chosen, so the
        // window is looked up now rather than captured. Index 2 is the worker tab: if the sections
        // are reordered, this number has to follow.
        SettingsWindow* open = SettingsWindow::current();
        if (open && open->selectedSectionIndex() == 2) open->reloadTabs();
    });
}

// ---- first start ---------------------------------------------------------------------------------

void AppDelegate::scheduleOnboarding() {
    // The flag is read when the timer fires, 800 ms later, so a wizard completed in the meantime
    // is not shown again. With `this` as context, the timer does nothing once the delegate is
    // destroyed.
    QTimer::singleShot(800, this, [this] {
        if (!world_ || world_->defaults().boolValue(QStringLiteral("onboarding.completed"), false)) return;
        showOnboarding();
    });
}

void AppDelegate::showOnboarding() { OnboardingWizard::show(world_.get(), this); }

void AppDelegate::restartOnboarding() {
    if (!world_) return;
    // With a wizard already open the stored step is left alone, so its progress is not rewritten
    // underneath it. Otherwise the 0 is written before the wizard is shown. onboarding.completed
    // is not consulted, so a finished wizard can be run again.
    if (!OnboardingWizard::current()) world_->defaults().setInt(QStringLiteral("onboarding.step"), 0);
    showOnboarding();
}

// ---- brain tab -----------------------------------------------------------------------------------

void AppDelegate::pickBackend(const QString& identifier) {
    BrainHandlers* b = brain();
    LLMRouter* r = b ? b->router() : nullptr;
    // An identifier that names no backend gives an empty kind and stops at the next test. Without
    // a router there is nothing to compare with, and the choice goes on to the brain.
    const auto kind = llmBackendKindFromRaw(identifier);
    // Choosing the brain already chosen changes nothing and says nothing.
    if (!b || !kind || (r && r->settings().backend == *kind)) return;
    b->pickBackend(identifier);
}

void AppDelegate::pickClaudeCLIModel(const QString& represented) {
    BrainHandlers* b = brain();
    LLMRouter* r = b ? b->router() : nullptr;
    // The stored model is normalised before the comparison but `represented` is not, so callers
    // must pass the normalised form for an unchanged choice to be recognised.
    if (!b || (r && ClaudeCLIBackend::normalizedModel(r->settings().claudeCLIModel) == represented)) return;
    b->pickClaudeCLIModel(represented);
}

void AppDelegate::resetClaudeCLIUsage() {
    if (!world_) return;
    ClaudeCLIUsage::reset(world_->defaults());
    say(QStringLiteral("contatori Claude azzerati"), 2.0);
    // The open window still shows the old counters, so it is reloaded after the reset.
    SettingsWindow::reloadCurrent();
}

void AppDelegate::openClaudeCodeInstallPage() {
    // The official page only: installing a program is the user's call.
    const QString page = QStringLiteral("https://docs.anthropic.com/en/docs/claude-code/setup");
    // When openUrl reports failure the pet gives the address itself, for 6 seconds, so the user
    // can still reach the page by hand.
    if (!QDesktopServices::openUrl(QUrl(page))) say(QStringLiteral("non riesco ad aprire il browser: vai su ") + page, 6.0);
}

void AppDelegate::pickGeminiModelInSettings(const QString& represented) {
    BrainHandlers* b = brain();
    LLMRouter* r = b ? b->router() : nullptr;
    if (!b || represented.isEmpty()) return;
    if (r) {
        // A model that was never set reads as an empty string, which counts as auto. With nothing
        // stored, picking auto returns here; with a named model stored, picking auto goes on and
        // replaces it.
        const QString now = r->settings().geminiModel.value_or(QString());
        if (now == represented || (represented == u"auto" && now.isEmpty())) return;
    }
    b->pickGeminiModelInSettings(represented);
}

void AppDelegate::pickOllamaModelInSettings(const QString& represented) {
    if (!world_ || represented.isEmpty()) return;
    if (world_->defaults().stringValue(QStringLiteral("Ollama.model")) == represented) return;
    // The pop-up only chooses: the model is used from the next request, with nothing unloaded or
    // downloaded now.
    if (auto* l = localModels()) l->pickOllamaModelInSettings(represented);
}

// ---- growth tab ----------------------------------------------------------------------------------

void AppDelegate::pickEvolutionPresetInSettings(const QString& represented) {
    if (!world_) return;
    // No comparison with the current preset is made here; the callback lets the panel and the
    // settings window show the result.
    EvolutionHandlers::pickEvolutionPreset(*world_, represented, [self = QPointer<AppDelegate>(this)] {
        if (self) self->refreshStatusPanel();
    });
}

// ---- behaviour tab -------------------------------------------------------------------------------

void AppDelegate::toggleHardwareReactions() { toggleBehaviour(QStringLiteral("toggleHardwareReactions")); }
// The string is the name BehaviourToggles::toggle looks up, so renaming an action means changing
// it in both places. The panel is refreshed only when that call returns true.
void AppDelegate::togglePetSounds() { toggleBehaviour(QStringLiteral("togglePetSounds")); }
void AppDelegate::toggleAutoSnack() { toggleBehaviour(QStringLiteral("toggleAutoSnack")); }
void AppDelegate::toggleWindowJumps() { toggleBehaviour(QStringLiteral("toggleWindowJumps")); }
void AppDelegate::toggleIdleness() { toggleBehaviour(QStringLiteral("toggleIdleness")); }
void AppDelegate::toggleClipboardPeek() { toggleBehaviour(QStringLiteral("toggleClipboardPeek")); }
void AppDelegate::toggleKaomoji() { toggleBehaviour(QStringLiteral("toggleKaomoji")); }
void AppDelegate::toggleCarrots() { toggleBehaviour(QStringLiteral("toggleCarrots")); }
void AppDelegate::togglePlayfulMoves() { toggleBehaviour(QStringLiteral("togglePlayfulMoves")); }
void AppDelegate::toggleRelaxing() { toggleBehaviour(QStringLiteral("toggleRelaxing")); }
void AppDelegate::toggleClipboardHistory() { toggleBehaviour(QStringLiteral("toggleClipboardHistory")); }
void AppDelegate::toggleZeroLog() { toggleBehaviour(QStringLiteral("toggleZeroLog")); }

// Without a world these four commands do nothing and say nothing.
void AppDelegate::forceWindowJump() { if (world_) world_->triggerWindowJump(true); }
void AppDelegate::forceDrinkAction() { if (world_) world_->triggerDrink(true); }
void AppDelegate::forceSwing() { if (world_) world_->triggerSwing(true); }
void AppDelegate::forceHide() { if (world_) world_->triggerHide(true); }

void AppDelegate::resetPetZone() {
    if (!world_) return;
    // Resetting means applying a zone made of all the cells, not removing the zone.
    world_->applyZone(PetZone::allCells(), true);
    say(QStringLiteral("tutto lo schermo. che generosità improvvisa."), 3.0);
}

void AppDelegate::toggleFoodDestination() {
    if (!world_) return;
    Defaults& d = world_->defaults();
    // The new destination is worked out once, before the write, so the stored value and the spoken
    // message agree: from trash it becomes workspace, and from anything else it becomes trash.
    const bool toWorkspace = FoodDestinations::current(d) == FoodDestination::trash;
    d.setString(QStringLiteral("PetFood.destination"),
                FoodDestinations::rawValue(toWorkspace ? FoodDestination::workspace : FoodDestination::trash));
    refreshStatusPanel();
    say(toWorkspace ? QStringLiteral("i file mangiati ora vanno nel workspace, cartella 'mangiati'")
                    : QStringLiteral("i file mangiati ora vanno nel Cestino"),
        3.0);
}

void AppDelegate::pickFoodDestInSettings(const QString& represented) {
    // The text is stored unchanged under the key that toggleFoodDestination fills from rawValue,
    // so only these two spellings may pass.
    if (!world_ || (represented != u"trash" && represented != u"workspace")) return;
    Defaults& d = world_->defaults();
    if (FoodDestinations::rawValue(FoodDestinations::current(d)) == represented) return;
    d.setString(QStringLiteral("PetFood.destination"), represented);
    refreshStatusPanel();
    say(QStringLiteral("cibo va nel ") + (represented == u"trash" ? QStringLiteral("cestino") : QStringLiteral("workspace")),
        2.0);
}

void AppDelegate::pickStatusPanelPalette(const QString& represented) {
    // Any other name is ignored and the palette stays as it was. The palette belongs to DesignKit
    // rather than to the world, so no world is needed.
    if (represented != u"chiara" && represented != u"chiaro" && represented != u"vetroScuro") return;
    DesignKit::setCurrentPalette(DesignKit::paletteFromRaw(represented));
    // The refresh comes after the palette is set, so that the panel is drawn with the new one.
    refreshStatusPanel();
}

// ---- folders and logs ----------------------------------------------------------------------------

namespace AppSettingsFolders {
// The folder is opened even without a world; only the message about a failure needs the pet.
void open(AppDelegate& d, const QString& dir) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir)) && d.world())
        OwedAnswers::showNow(d.world()->pet, QStringLiteral("non riesco ad aprire la cartella: ") + dir, 4.0);
}
}  // namespace AppSettingsFolders

void AppDelegate::openWorkspace() { AppSettingsFolders::open(*this, FileTools::workspacePath()); }
void AppDelegate::openLogs() { AppSettingsFolders::open(*this, TranscriptLogger::logsDir()); }
void AppDelegate::openLocalLogs() { AppSettingsFolders::open(*this, LocalTranscriptLogger::logsDir()); }
void AppDelegate::openZeroLogs() { AppSettingsFolders::open(*this, DodeVevedEraruz::logsDir()); }
void AppDelegate::clearLogs() {
    // Clearing does not depend on the world: without one the logs are still cleared and only the
    // message is missing. The same holds for the two clearing commands below, each with its own
    // shared logger.
    TranscriptLogger::shared().clearAll();
    say(QStringLiteral("ho cancellato tutti i log"), 2.0);
}
void AppDelegate::clearLocalLogs() {
    LocalTranscriptLogger::shared().clearAll();
    say(QStringLiteral("cancellati i log del cervello locale"), 2.0);
}
void AppDelegate::clearZeroLogs() {
    DodeVevedEraruz::shared().clearAll();
    say(QStringLiteral("dimenticati tutti i miei pensieri zero"), 2.0);
}
