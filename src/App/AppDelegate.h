#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include "App/DesktopRefreshPacer.h"
#include "App/FrameTimer.h"
#include "Geometry/Rect.h"

class ActionMenuWindow;
class SkinHandlers;
class AmbientPanel;
class BrainHandlers;
class GameModeWindow;
class ClipboardPickerView;
class HelpPickerView;
class PickerPanel;
struct ClipboardEntry;
class LocalModelHandlers;
class HandlerPrompts;
class MemoryHandlers;
class PlaceHandlers;
class PersonalityHandlers;
class VoiceHandlers;
class WorkerHandlers;
class StatusPanelController;
class BubbleWindow;
class QAction;
class ChatWindow;
class GlobalHotkey;
class InteractionView;
class OverlayWindow;
class PetView;
class QMenu;
class QWidget;
class SessionMonitor;
class StatusTray;
class World;
class YesNoWindow;
class PetVoice;
class DesktopNotifier;
class TarbikWrappedWindow;

// The application's owner of everything long-lived: the world, the overlay with the pet view, the
// frame and save timers, power saving, the hot keys and the tray item. Start-up builds them in a
// fixed order; quitting flushes the statistics.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up sequence. False when there is no screen: nothing was built and the caller
    // ends the process.
    bool applicationDidFinishLaunching();
    // Saves the statistics now; the process is about to end.
    void applicationWillTerminate();
    // Keeps the pet standing still and silent for the whole run, so that what a calm pet costs can be
    // measured again and again (--hold-calm, for the benchmark only).
    void holdPetCalm(bool hold) { holdCalm_ = hold; }

    World* world() const { return world_.get(); }
    PetView* petView() const { return petView_; }
    OverlayWindow* overlayWindow() const { return overlayWindow_; }
    ChatWindow* chatWindow() const { return chatWindow_; }
    BubbleWindow* bubbleWindow() const { return bubbleWindow_; }

    // After every tick: the bubble panel follows the pet and shows its current line.
    void repositionBubbleWindow();
    // The pointer entered (true) or left (false) the bubble's text.
    void bubbleHover(bool entered);
    YesNoWindow* yesNoWindow() const { return yesNoWindow_; }
    // After every tick: shows the yes/no buttons beside the pet while it asks, hides them otherwise.
    void repositionYesNo();
    // A click on the yes/no overlay, routed by what the pet is asking.
    void routeYesNoClick(bool yes);

    InteractionView* interactionView() const { return interactionView_; }
    AmbientPanel* ambientPanel() const { return ambientPanel_; }
    // How long an unanswered idea stays on screen.
    static constexpr int ambientPanelTimeoutMs = 30'000;
    StatusPanelController* statusPanel() const { return statusPanel_; }

public slots:
    void quitApp();
    // The pet's pie menu of actions, at the pet.
    void showPetActionMenu();
    // `cause` names in the log what asked for the panel (the tray, the hot key...).
    void toggleStatusPanel(const char* cause = "command");
    // Switches the chat terminal; switching it on asks for confirmation.
    void toggleTerminal();
    // The one-line chat field above the pet, with the keyboard in it.
    void openChat();
    void openChatHistory();
    // Open panel for files to feed to the pet.
    void openFilePickerForFeed();
    // Pins the pet where it stands, or frees it.
    void togglePetPin();
    // The pet tells its hunger, happiness, energy, age, experience and files eaten.
    void showStatus();
    // The pet drops again from the top of its play area.
    void resetPet();
    void openClipboardPicker();
    // The clipboard history's picker beside the pet; forgetting the whole history.
    void showClipboardHistory();
    void clearClipboardHistory();
    // The pet tells its last chat lines and the last files it ate.
    void showRecentMemories();
    // The card of example requests beside the pet, every category shut.
    void openHelpPicker();
    // Puts an entry of the clipboard history back on the clipboard; the pet confirms.
    void pasteFromHistory(const ClipboardEntry& entry);

    // The brain choice (status panel chips, settings, chat).
    void setBackendAuto();
    void setBackendGemini();
    void setBackendOllama();
    void setBackendZero();
    void setBackendApple();
    void setBackendClaudeCLI();
    void toggleAIForBackground();
    // The cloud key: save, replace or remove it; it is kept in the keyring.
    void showGeminiKeyDialog();
    void autoPickGeminiModel();
    // The local model server: make the recommended model ready, re-read the installed models,
    // switch the model, switch the local brain, free its memory, and the install help.
    void downloadGemma4FromSettings();
    void refreshOllamaModels();
    void pickOllamaModel(const QString& model);
    void showCustomOllamaModelDialog();
    void toggleLocalBrain();
    void unloadOllamaNow();
    void presentOllamaInstallDialog();
    // How to download the small Italian-speaking local model by hand.
    void showInstallLlamaInstructions();
    // The semantic memory and the brain backups (settings, memory and advanced tabs).
    void toggleF4Local();
    void migrateVectorMemory();
    void wipeVectorMemory();
    void toggleZeroRetrieval(bool on);
    void createBrainSnapshotNow();
    void restoreLastBrainSnapshot();
    void openBrainBackupsDir();
    void expandBrainViaGemini();
    // The user's place, the calendar and the desktop-icon permission (privacy settings, panel).
    void requestCalendarAccess();
    void useMyLocationForWeather();
    void searchCityForWeather();
    void forgetWeatherLocation();
    void toggleShareLocationWithBrain();
    void promptAccessibility();
    // The voice and the service keys (settings voice and brain tabs, menus).
    void pickMacVoiceInSettings(const QVariant& represented);
    void pickGoogleVoiceInSettings(const QVariant& represented);
    void pickSystemVoice();
    void pickGoogleVoice(const QVariant& represented);
    void pickVoice(const QVariant& represented);
    void toggleVoice();
    void promptSetGoogleTTSKey();
    void removeGoogleTTSKey();
    void handleGoogleTTSForbidden();
    void showTavilyKeyDialog();
    // The pet's name, diary and personality.
    void showRenameDialog();
    void openPersonalityJSON();
    void openTarbikMD();
    void syncNameInDiary();
    void reloadTarbikMD();
    void restoreBackup(const QString& backupPath);
    // The menu of the diary's backups at the pointer; choosing one restores it.
    void showDiaryBackupsMenu();
    void evolveNow();
    void toggleAutoEvolve();
    void rewriteDiaryStyle();
    void reloadPersonality();
    void translatePersonalityToEnglish();
    void toggleSpontaneous();
    void showLastSpontaneous();
    // New statistics after the user confirms; chat, diary and personality stay.
    void resetStats();
    // Rebuilds the status panel when it exists.
    void refreshStatusPanel();
    void toggleGameMode();
    // One of the behaviour switches by its command name (toggleHardwareReactions, togglePetSounds…).
    void toggleBehaviour(const QString& action);
    // The badge and the keyboard follow the world's game mode.
    void gameModeChanged();
    // A hot key opens a window: the status panel, a popup that keeps every key while it is open,
    // closes first, so the window the key opens takes the keyboard (not the panel, not the game).
    void panelMakesWay();
    // The pet wakes and walks on.
    void wakePet();
    // The program's menu (terminal switch, edit commands) at the tray icon.
    void showAppMenu();
    // The update commands: install the known release, or check now; the daily check's switch.
    void checkForUpdatesNow();
    void toggleUpdateAutoCheck(bool on);
    // Copies this release folder to ~/.local/opt/tarbik with a desktop entry and restarts from there.
    void installForUser();

    // The windows that look inside the pet; each is one window, brought to the front when open.
    void openPetStatusWindow();
    void openDNAStats();
    void openDiario();
    void openMemoryPicker();
    void openBrainExplorer();
    void openTarbikWrapped();
    // Growth: the era change offers the ascension; the speed presets; young again; letting go.
    void handleEraChanged();
    void presentAscensionDialog();
    void setEvolutionPresetAction(const QString& storedName);
    void resetEvolutionPresetAction();
    void rejuvenateAction();
    void letTarbikGo();
    void showEvolutionTelemetry();
    // Writes the life-story page and its pictures into `folder` (TARBIK_WRAPPED_DUMP at start-up).
    void dumpWrappedForDebug(const QString& folder);
    // The life-story page of the pet as it is now.
    QString renderWrappedPage();
    // The copilot's idea panel beside the pet, for the world's pending idea; gone after 30 s.
    void showAmbientPanel();
    void positionAmbientPanel();
    // Hides the panel and drops the pending idea (the copilot switched off).
    void hideAmbientPanel();

    // ---- the settings window and the first-run wizard ----------------------------------------
    void openSettingsWindow();
    // Shows the first-run wizard from its first page (settings → advanced).
    void restartOnboarding();
    // The controls of the settings tabs, by the names the tabs send.
    void pickBackend(const QString& identifier);
    void pickClaudeCLIModel(const QString& represented);
    void resetClaudeCLIUsage();
    void openClaudeCodeInstallPage();
    void pickGeminiModelInSettings(const QString& represented);
    void pickOllamaModelInSettings(const QString& represented);
    void pickEvolutionPresetInSettings(const QString& represented);
    void toggleHardwareReactions();
    void togglePetSounds();
    void toggleAutoSnack();
    void toggleWindowJumps();
    void toggleIdleness();
    void toggleClipboardPeek();
    void toggleKaomoji();
    void toggleCarrots();
    void togglePlayfulMoves();
    void toggleRelaxing();
    void toggleClipboardHistory();
    void toggleZeroLog();
    void forceWindowJump();
    void forceDrinkAction();
    void forceSwing();
    void forceHide();
    void resetPetZone();
    void toggleFoodDestination();
    void pickFoodDestInSettings(const QString& represented);
    void pickStatusPanelPalette(const QString& represented);
    void openWorkspace();
    void openLogs();
    void openLocalLogs();
    void openZeroLogs();
    void clearLogs();
    void clearLocalLogs();
    void clearZeroLogs();
    // Settings of the work assistant kept as plain user defaults (SettingsExternalActions.cpp).
    void toggleWorkerEnabled(bool on);
    void toggleTranscribe(bool on);
    void toggleAmbient(bool on);
    void toggleAmbientDeepWorker(bool on);
    void pickWorkerCLI(const QString& identifier);
    void pickWorkerAntigravityModel(const QString& represented);
    void pickWorkerClaudeModel(const QString& represented);
    void pickWorkerOllamaModel(const QString& represented);
    void openLavoriFolder();
    // Commands whose features live in other parts of the program (all in SettingsExternalActions.cpp).
    void pickAspetto(const QString& identifier);
    void toggleAlwaysPrimaryForm(bool on);
    void toggleGadgetFromSettings(const QString& identifier);
    void clearGadgetsAction();
    void importSkinDialog();
    void performSkinImport(const QString& path);
    void manageImportedSkinsDialog();
    void checkWorkerReadiness();
    void presentAgyLoginPanel();
    // Looks again for the worker's engines and models; an open worker tab shows what changed.
    void refreshWorkerCatalogue();

public:
    // The program's menu (the tray item's right click) and its Edit menu, built once at start-up;
    // their shortcuts work in every window holding `shortcutHost`'s actions (the overlay's).
    void installEditMenu(QWidget* shortcutHost);
    QMenu* appMenu() const { return appMenu_; }

    // The brain commands on this world; null before start-up.
    BrainHandlers* brain();
    LocalModelHandlers* localModels();
    MemoryHandlers* memoryHandlers();
    PlaceHandlers* placeHandlers();
    VoiceHandlers* voiceHandlers();
    PersonalityHandlers* personalityHandlers();
    // The work assistant's settings commands (worker, engines, models, copilot switches).
    WorkerHandlers* workerHandlers();
    // The handlers' modal dialogs; tests put scripted answers in its place.
    void setPrompts(std::shared_ptr<HandlerPrompts> prompts);
    std::shared_ptr<HandlerPrompts> prompts();
    // The look commands: skin, forced realm, primary form, accessories, skin import and removal.
    SkinHandlers* skinHandlers();

private:
    void tick(const FrameTimer::Tick& t);
    void installPowerSavingObservers();
    void setupStatusBar();
    void refreshTerminalAction();
    void saveTimerFired();
    void syncShapeSink();
    // The chat field and the bubble panel, made once at start-up and kept hidden until used.
    void createCompanionWindows();
    // The status panel with its commands wired to this delegate.
    void createStatusPanel();
    void createAmbientPanel();
    void chatUpdated();
    // The voice, the sounds and the notifications the world is built with.
    void createVoiceAndSounds(struct WorldServices& services);
    // The windows and growth commands in the program's menu, and the era observer.
    void installIntrospection();
    // Opens the first-run wizard 0.8 s after start while the first start is not done.
    void scheduleOnboarding();
    void showOnboarding();
    // The pet's bubble for a command's outcome.
    void say(const QString& text, double seconds);

    std::unique_ptr<World> world_;
    OverlayWindow* overlayWindow_ = nullptr;
    PetView* petView_ = nullptr;
    InteractionView* interactionView_ = nullptr;
    FrameTimer* timer_ = nullptr;
    DesktopRefreshPacer desktopRefresh_;
    QTimer saveTimer_;
    SessionMonitor* session_ = nullptr;
    StatusTray* statusItem_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QAction* terminalAction_ = nullptr;
    QMenu* editMenu_ = nullptr;
    ChatWindow* chatWindow_ = nullptr;
    BubbleWindow* bubbleWindow_ = nullptr;
    YesNoWindow* yesNoWindow_ = nullptr;
    ActionMenuWindow* actionMenuWindow_ = nullptr;
    std::unique_ptr<BrainHandlers> brain_;
    std::unique_ptr<LocalModelHandlers> localModels_;
    std::shared_ptr<HandlerPrompts> prompts_;
    std::unique_ptr<MemoryHandlers> memory_;
    std::unique_ptr<PlaceHandlers> places_;
    std::unique_ptr<VoiceHandlers> voices_;
    std::unique_ptr<PersonalityHandlers> personality_;
    std::unique_ptr<WorkerHandlers> workers_;
    StatusPanelController* statusPanel_ = nullptr;
    GameModeWindow* gameModeWindow_ = nullptr;
    bool gameModeShown_ = false;
    // The panel is closing for a window a hot key opens, which takes the keyboard.
    bool panelMakingWay_ = false;
    bool holdCalm_ = false;
    PickerPanel* clipboardPicker_ = nullptr;
    ClipboardPickerView* clipboardView_ = nullptr;
    PickerPanel* helpPicker_ = nullptr;
    HelpPickerView* helpView_ = nullptr;
    std::unique_ptr<GlobalHotkey> statusHotkey_;
    // Until when the offer to update is open (media clock); none while the updater is not built.
    double updateOfferUntil_ = 0;
    std::shared_ptr<PetVoice> voice_;
    std::shared_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<GlobalHotkey> chatHotkey_;
    std::unique_ptr<GlobalHotkey> clipboardHotkey_;
    Rect screenFrame_;
    bool terminated_ = false;
    std::unique_ptr<SkinHandlers> skins_;
    // The tray menu's look items, rebuilt each time it opens.
    void installLookMenu();
    void rebuildLookMenu(QMenu* menu);
    // The update controller's callbacks and schedule, the tray's update items, the install offer.
    void setupUpdates();
    void installUpdatesMenu();
    void offerUserInstallIfNeeded();
    // The life-story window, made on first use and kept.
    TarbikWrappedWindow* wrappedWindow_ = nullptr;
    AmbientPanel* ambientPanel_ = nullptr;
};
