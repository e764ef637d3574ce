#include "App/AppDelegate.h"
#include "App/QuitClock.h"
#include "App/DebugWindowCommands.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QMenu>

#include "Platform/UserIdle.h"
#include "Platform/X11/X11UserIdle.h"
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "Services/Update/AppVersion.h"
#include "Services/Audio/AudioPrep.h"
#include "Services/Copilot/AXReader.h"
#include "Services/Calendar/CalendarService.h"
#include <QMessageBox>
#include <QPushButton>
#include <QCursor>
#include <QScreen>

#include "Core/Chat/ChatRouter.h"
#include "Core/Chat/ClipboardHistoryChat.h"
#include "Core/Chat/RegistryIntentRecognizer.h"
#include "Core/Chat/SharedChatTracer.h"
#include "Core/Settings/SettingsCommands.h"
#include "Brain/Router/LLMRouter.h"
#include "Storage/LLMSettingsStore.h"
#include "Core/World/World.h"
#include "App/ClipboardPasteboard.h"
#include "Core/World/Services/LinuxSystemMonitor.h"
#include "Core/World/Services/StoreSemanticMemory.h"
#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/WorldServices.h"
#include "Intents/IntentSeeds.h"
#include "Platform/Clock.h"
#include "App/AgyLoginWiring.h"
#include "Platform/Defaults.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "Platform/Desktop/SessionMonitor.h"
#include "App/FirstFrameProbe.h"
#include "App/StatusTray.h"
#include "Services/System/ShellRunner.h"
#include "Platform/System/ProcessRunner.h"
#include "Services/Pages/PagesHost.h"
#include "App/BrainHandlers.h"
#include "App/SkinHandlers.h"
#include "UI/Skins/UserSkins.h"
#include "App/LocalBrainWatch.h"
#include "App/LocalModelHandlers.h"
#include "App/HandlerPrompts.h"
#include "App/MemoryHandlers.h"
#include "App/PlaceHandlers.h"
#include "Core/Chat/HelpPickerChat.h"
#include "App/PersonalityHandlers.h"
#include "App/VoiceHandlers.h"
#include "App/WorkerHandlers.h"
#include "Services/Trackers/DesktopIconTracker.h"
#include "Services/Worker/CLIWorker.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"
#include "UI/Windows/Onboarding/OnboardingWizard.h"
#include "UI/Windows/ActionMenu/ActionMenuWindow.h"
#include "UI/Windows/Pickers/ClipboardPicker.h"
#include "UI/Windows/GameModeWindow.h"
#include "UI/Windows/PasteGuard.h"
#include "UI/Windows/WindowFront.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/SingleInstance.h"
#include "Platform/X11/ForeignClipboard.h"
#include "Platform/X11/GlobalHotkey.h"
#include "Platform/X11/X11DesktopSource.h"
#include "Storage/MemoryStore.h"
#include "UI/Windows/DialogStacking.h"
#include "Storage/StaleTemporaries.h"
#include "Storage/BrainSnapshot.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "UI/DesignKit/DesignKit.h"
#include "Core/RealWorld/WorldRealWorld.h"
#include "UI/PetView/OverlayCoordinateSpace.h"
#include "UI/PetView/PetView.h"
#include "Platform/FreedMemory.h"
#include "Platform/Desktop/DesktopColorScheme.h"
#include "UI/Windows/BubbleWindow.h"
#include "UI/Windows/ChatWindow.h"
#include "UI/Windows/InteractionView.h"
#include "UI/Windows/OverlayWindow.h"

TARBIK_DEFINE_LOG(lcAppDelegate, "AppDelegate")

namespace {
constexpr int kSaveIntervalMs = 30'000;

// Said when a file manager draws the desktop but none of its icons can be read.
constexpr double kIconsNoticeDelay = 2.0;
constexpr const char* kIconsNotice =
    "per le icone del Desktop accendi l'accessibilità del desktop (in GNOME: Impostazioni → Accessibilità)";

// The chat opens with one key everywhere: the hot key grabbed for the whole desktop, and the menu
// entry that names it (and takes it inside the program's windows when another program holds the grab).
constexpr GlobalHotkey::Key kChatKey = GlobalHotkey::Key::P;
constexpr std::uint32_t kChatModifiers = GlobalHotkey::Modifiers::command | GlobalHotkey::Modifiers::shift;

// A hot key as the program's windows and menus write it; Command is Control here, as for the grab.
QKeySequence menuKeys(GlobalHotkey::Key key, std::uint32_t modifiers) {
    const auto letter = Qt::Key(Qt::Key_A + (GlobalHotkey::letter(key) - 'A'));
    Qt::KeyboardModifiers mods;
    if (modifiers & GlobalHotkey::Modifiers::command) mods |= Qt::ControlModifier;
    if (modifiers & GlobalHotkey::Modifiers::shift) mods |= Qt::ShiftModifier;
    if (modifiers & GlobalHotkey::Modifiers::option) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, letter));
}
}  // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() {
    applicationWillTerminate();
    // The windows hold the world by reference: they go first.
    delete overlayWindow_;
    overlayWindow_ = nullptr;
    delete chatWindow_;
    chatWindow_ = nullptr;
    delete bubbleWindow_;
    bubbleWindow_ = nullptr;
    delete actionMenuWindow_;
    actionMenuWindow_ = nullptr;
    delete statusPanel_;
    statusPanel_ = nullptr;
    delete gameModeWindow_;
    gameModeWindow_ = nullptr;
    delete clipboardPicker_;
    clipboardPicker_ = nullptr;
    delete AgyLoginPanel::current();
    delete OnboardingWizard::current();
    delete SettingsWindow::current();
    delete appMenu_;  // owns the edit menu's actions' menu too
    delete editMenu_;
    petView_ = nullptr;
}

bool AppDelegate::applicationDidFinishLaunching() {
    UserSkins::migrateDevedSkinNameIfNeeded();
    StaleTemporaries::removeAll();
    // Copies of recordings a conversion stopped by a kill left behind; those of another copy of the
    // pet still at work stay. Off the start's path: the shared temporary folder may hold any number
    // of files of that name.
    AudioPrep::removeLeftoversInBackground(QDir::tempPath());
    DesignKit::followDesktopAppearance();
    qCInfo(lcAppDelegate).noquote() << QStringLiteral("🚀 Tarbik %1 — %2")
                                           .arg(AppVersion::display(),
                                                QCoreApplication::applicationFilePath());

    const auto frame = ScreenMapping::primaryFrame();
    const auto visible = ScreenMapping::primaryVisibleFrame();
    if (!frame || !visible) {
        qCWarning(lcAppDelegate).noquote() << "AppDelegate: nessuno schermo, esco.";
        return false;
    }
    screenFrame_ = *frame;
    Paths::tightenPrivateFolders();
    // The intent table is built when the chat router or the world's chat entry first reads it.
    IntentSeeds::registerOnFirstUse();
    WorldServices services;
    services.chat = std::make_shared<ChatRouter>(std::make_shared<SharedChatTracer>());
    services.intents = std::make_shared<RegistryIntentRecognizer>();
    services.desktop = X11DesktopSource::create();
    createVoiceAndSounds(services);
    // The machine's load is read under TARBIK_SYSTEM_ROOT when set (a fake /proc for the desktop tests).
    services.sysMon = std::make_shared<LinuxSystemMonitor>(qEnvironmentVariable("TARBIK_SYSTEM_ROOT", QStringLiteral("/")));
    services.pasteboard = std::make_shared<ClipboardPasteboard>();
    services.semantic = std::make_shared<StoreSemanticMemory>();
    // A worn skin too large to keep decoded is taken off before anything loads it.
    const std::optional<QString> oversizedSkin = SkinHandlers::takeOffOversizedSkin(Defaults::shared());
    world_ = std::make_unique<World>(*visible, services);
    // The copilot reads the program the window manager has in front.
    AXReader::setSources(nullptr, services.desktop);
    // Embeddings use the user's cloud key as the router holds it at the moment of each call.
    if (auto router = std::dynamic_pointer_cast<LLMRouter>(world_->services().router)) {
        EmbeddingService::setCredentialsProvider([weak = std::weak_ptr<LLMRouter>(router)] {
            const auto live = weak.lock();
            return live ? Embeddings::EmbedCredentials{live->settings().geminiApiKey} : Embeddings::EmbedCredentials{};
        });
    }
    // The local model server: probed now and every minute; the chat brain warms up once found.
    (new LocalBrainWatch(*world_, world_.get()))->probe(true);
    CannedGrowthStore::setSharedBackup([](const QString& reason) { BrainSnapshot::create(reason); });
    // A restored diary or personality replaces what the world holds, so the next save keeps it.
    BrainSnapshot::setRestoredHandler([self = QPointer<AppDelegate>(this)](const QStringList& restored) {
        QMetaObject::invokeMethod(qApp, [self, restored] {
            if (!self || !self->world_) return;
            World& w = *self->world_;
            if (restored.contains(QStringLiteral("personality.json"))) w.personality = PersonalityStore::load();
            if (restored.contains(QStringLiteral("tarbik.md"))) w.tarbikMD = TarbikMDStore::loadOrCreate(w.personality);
        });
    });
    world_->refreshWindows(screenFrame_);
    world_->geometry.pointerReadable = ScreenMapping::cursorReadable();
    UserIdle::setProvider(&X11UserIdle::seconds);
    // The desktop switching between light and dark, whatever palette the windows use.
    QObject::connect(&DesktopColorScheme::shared(), &DesktopColorScheme::darkChanged, world_.get(),
                     [w = world_.get()](bool dark) { WorldRealWorld::handleSystemThemeChange(*w, dark); });
    world_->chatHistoryVisible = [] { return WindowFront::showing(ChatHistoryWindow::current()); };

    // Settings asked in words: the brain goes through the status panel chips' own switch, checks
    // and all; the palette lives in the windows.
    SettingsCommands::Hooks settingsHooks;
    settingsHooks.switchBrain = [self = QPointer<AppDelegate>(this)](LLMBackendKind kind) -> std::optional<QString> {
        BrainHandlers* brain = self ? self->brain() : nullptr;
        if (!brain) return QStringLiteral("non riesco a cambiare cervello in questo momento");
        return brain->switchAsked(kind);
    };
    settingsHooks.hideAmbientPanel = [self = QPointer<AppDelegate>(this)] {
        if (self) self->hideAmbientPanel();
    };
    settingsHooks.setPalette = [](const QString& raw) { DesignKit::setCurrentPalette(DesignKit::paletteFromRaw(raw)); };
    SettingsCommands::setHooks(std::move(settingsHooks));
    // "fammi vedere gli appunti" in chat opens the same picker as its hot key.
    ClipboardHistoryChat::setPickerOpener([self = QPointer<AppDelegate>(this)] {
        if (!self) return false;
        self->openClipboardPicker();
        return true;
    });

    // "cosa puoi fare" in chat opens the card of example requests.
    HelpPickerChat::setOpener([self = QPointer<AppDelegate>(this)] {
        if (!self) return false;
        self->openHelpPicker();
        return true;
    });

    // Hot keys: a refused one is logged by GlobalHotkey and simply missing.
    using Mods = GlobalHotkey::Modifiers;
    chatHotkey_ = GlobalHotkey::create(kChatKey, {kChatModifiers},
                                       [self = QPointer<AppDelegate>(this)] {
                                           if (!self) return;
                                           self->panelMakesWay();
                                           self->openChatHistory();
                                       });
    clipboardHotkey_ = GlobalHotkey::create(GlobalHotkey::Key::V, {Mods::command | Mods::option},
                                            [self = QPointer<AppDelegate>(this)] {
                                                if (!self) return;
                                                self->panelMakesWay();
                                                self->openClipboardPicker();
                                            });

    // A desktop whose icons the pet cannot read: 2 s after the start (a file manager started with the
    // session has had a moment to show its icons) the pet looks, and asks for the desktop's
    // accessibility for 6 s.
    QTimer::singleShot(int(kIconsNoticeDelay * 1000), this, [self = QPointer<AppDelegate>(this)] {
        if (!self || !self->world_ || !self->world_->iconTracker) return;
        self->world_->iconTracker->checkUnreadableIcons(self->screenFrame_.height(), [self](bool unreadable) {
            if (unreadable && self && self->world_)
                self->world_->pet.showBubble(QString::fromUtf8(kIconsNotice), 6.0, false);
        });
    });

    // The overlay covers the primary screen; the pet view fills it.
    QScreen* screen = QGuiApplication::primaryScreen();
    overlayWindow_ = new OverlayWindow(screen->geometry());
    petView_ = new PetView(*world_, Clock::system());
    petView_->setOverlayOrigin(OverlayCoordinateSpace::toLocal(screenFrame_.origin, Point{0, 0}));
    overlayWindow_->setContentView(petView_);
    new FirstFrameProbe(petView_);
    // The touchable area over the pet's body, above the drawing.
    interactionView_ = new InteractionView(overlayWindow_);
    interactionView_->world = world_.get();
    interactionView_->ownerWindow = overlayWindow_;
    interactionView_->setScreenFrame(screenFrame_, ScreenMapping::primaryHeight());
    interactionView_->doubleClickHandler = [self = QPointer<AppDelegate>(this)] {
        if (self) self->showPetActionMenu();
    };
    // A skin package dropped on the pet can be imported from the dropped-files menu.
    interactionView_->importSkin = [self = QPointer<AppDelegate>(this)](const QString& path) {
        if (self && self->skinHandlers()) self->skinHandlers()->performSkinImport(path);
    };
    interactionView_->transcribeEnabled = [w = QPointer<World>(world_.get())] { return w && w->transcribeEnabled(); };
    interactionView_->raise();
    interactionView_->repositionForPet();
    overlayWindow_->showOverlay();
    syncShapeSink();
    createCompanionWindows();
    createAmbientPanel();

    timer_ = new FrameTimer(Clock::system(), this);
    connect(timer_, &FrameTimer::ticked, this, &AppDelegate::tick);
    timer_->scheduleTick(FrameTimer::kVisibleInterval);
    installPowerSavingObservers();

    saveTimer_.setInterval(kSaveIntervalMs);
    connect(&saveTimer_, &QTimer::timeout, this, &AppDelegate::saveTimerFired);
    saveTimer_.start();

    setupStatusBar();
    // Started again on the same data folder: the second start ends, and this pet shows itself.
    if (auto* single = SingleInstance::current()) {
        single->onShow = [self = QPointer<AppDelegate>(this)] {
            if (!self || !self->world_) return;
            if (self->statusPanel_ && !self->statusPanel_->isVisible()) self->toggleStatusPanel("second start");
            self->world_->pet.showBubble(QStringLiteral("sono già qui 👋"), 3.0, false);
        };
    }
    installEditMenu(overlayWindow_);
    installUpdatesMenu();
    setupUpdates();
    QTimer::singleShot(0, this, [self = QPointer<AppDelegate>(this)] {
        if (self) self->offerUserInstallIfNeeded();
    });
    if (auto* w = workerHandlers()) w->startUp();
    installIntrospection();
    AgyLoginWiring::install(world_.get());
    // The settings window follows the pin and the zone however they change.
    connect(world_.get(), &World::spaceSettingsChanged, this, [] { SettingsWindow::reloadCurrent(); });
    scheduleOnboarding();
    DebugWindowCommands::startIfAsked(this);
    // After the start's other loads (settings, keys, grown lines), and after the first greeting.
    QTimer::singleShot(3000, this, [self = QPointer<AppDelegate>(this), oversizedSkin] {
        if (!self || !self->world_) return;
        self->world_->tellAboutFileNotices();
        if (oversizedSkin) self->world_->pet.showBubbleAfterCurrent(*oversizedSkin, 7);
    });
    return true;
}

void AppDelegate::tick(const FrameTimer::Tick& t) {
    if (!world_ || !petView_) return;
    if (t.backgroundCredit > 0) world_->creditBackgroundTime(t.backgroundCredit);
    // The desktop is read again when it says something changed, and now and then regardless.
    if (t.refreshWindows &&
        desktopRefresh_.shouldRefresh(Clock::system().now(), world_->services().desktop->desktopMayHaveChanged()))
        world_->refreshWindows(screenFrame_);
    // A compositor can come and go while the pet runs.
    if (t.count % 60 == 0) {
        overlayWindow_->refreshCompositor();
        syncShapeSink();
    }
    petView_->tick();
    // What the pet cannot say while it hides shows in the settings, where the user is.
    if (!world_->pet.bubbleQueue.empty()) SettingsWindow::takeHeldAnswers(*world_);
    if (holdCalm_ && !PetView::petIsCalm(*world_)) {
        Pet& pet = world_->pet;
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.setState(PetState::idle(IdleAction::lookAround), 1e9);
    }
    using Pace = FrameTimer::Pace;
    timer_->setPetPace(PetView::petIsCalm(*world_) ? Pace::calm
                       : petView_->movingInPlace() ? Pace::inPlace
                       : petView_->hidingInScene()
                           ? (petView_->hidingStillFor() >= FrameTimer::kHidingStillInterval ? Pace::hidingStill
                                                                                              : Pace::hidingScene)
                           : Pace::visible);
    petView_->setCalmPaced(timer_->calmPaced());
    petView_->setTickInterval(timer_->lowPowerTicking() ? 0 : timer_->interval());
    petView_->setUnseen(timer_->lowPowerTicking());
    interactionView_->repositionForPet();
    repositionBubbleWindow();
    repositionYesNo();
    if (world_->game.gameModeActive != gameModeShown_) gameModeChanged();
}

void AppDelegate::syncShapeSink() {
    // Shaping the window to the drawing costs a second drawing and a region per frame: only
    // without a compositor.
    const bool needed = overlayWindow_ && overlayWindow_->needsShapeMask();
    if (needed == petView_->hasShapeSink()) return;
    if (!needed) {
        petView_->setShapeSink({});
        return;
    }
    petView_->setShapeSink([this](const QRegion& r) {
        if (overlayWindow_) overlayWindow_->setShapeRegion(r);
    });
}

void AppDelegate::installPowerSavingObservers() {
    session_ = new SessionMonitor(this);
    connect(session_, &SessionMonitor::displaySleepChanged, timer_, &FrameTimer::setDisplaySleeping);
    connect(session_, &SessionMonitor::screenLockChanged, timer_, &FrameTimer::setScreenLocked);
    connect(session_, &SessionMonitor::sessionActiveChanged, timer_,
            [this](bool active) { timer_->setSessionInactive(!active); });
    connect(overlayWindow_, &OverlayWindow::occludedChanged, timer_, &FrameTimer::setPetWindowOccluded);
    session_->start();
}

void AppDelegate::saveTimerFired() {
    if (world_) world_->saveStatsIfDirty();
    // A chat, a file eaten or a window closed leaves freed memory behind: give it back.
    FreedMemory::release();
}

void AppDelegate::setupStatusBar() {
    statusItem_ = new StatusTray(this);
    connect(statusItem_, &StatusTray::clicked, this, [this] { toggleStatusPanel("tray"); });
    connect(statusItem_, &StatusTray::contextClicked, this, &AppDelegate::showAppMenu);
    statusItem_->show();
    createStatusPanel();
    if (statusPanel_) statusItem_->takeRightClicksFrom(statusPanel_);
    // Desktops without a notification area reach the panel through this key (Ctrl+Alt+P).
    using Mods = GlobalHotkey::Modifiers;
    statusHotkey_ = GlobalHotkey::create(GlobalHotkey::Key::P, {Mods::command | Mods::option},
                                         [self = QPointer<AppDelegate>(this)] {
                                             if (self) self->toggleStatusPanel("hot key");
                                         });
}

void AppDelegate::installEditMenu(QWidget* shortcutHost) {
    // No global menu bar here: the program's menu opens from the tray item, and its shortcuts
    // work in any of the program's windows.
    appMenu_ = new QMenu(QStringLiteral("Tarbik"));
    editMenu_ = new QMenu(QStringLiteral("Modifica"));
    const auto add = [&](QMenu* menu, const QString& title, const QKeySequence& keys,
                         auto&& slot) -> QAction* {
        QAction* a = menu->addAction(title);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::ApplicationShortcut);
        connect(a, &QAction::triggered, this, slot);
        if (shortcutHost) shortcutHost->addAction(a);
        return a;
    };
    // The window a shortcut opens takes the keyboard, also from the open status panel.
    const auto opening = [this](void (AppDelegate::*open)()) {
        return [this, open] {
            panelMakesWay();
            (this->*open)();
        };
    };
    add(appMenu_, QStringLiteral("Chat con Tarbik"), menuKeys(kChatKey, kChatModifiers), opening(&AppDelegate::openChatHistory));
    add(appMenu_, QStringLiteral("Stato tarbik"), QKeySequence(QStringLiteral("Ctrl+I")), opening(&AppDelegate::openPetStatusWindow));
    add(appMenu_, QStringLiteral("Impostazioni"), QKeySequence(QStringLiteral("Ctrl+,")), opening(&AppDelegate::openSettingsWindow));
    add(appMenu_, QStringLiteral("🪟 Salta sulla finestra in focus"), QKeySequence(), &AppDelegate::forceWindowJump);
    terminalAction_ = appMenu_->addAction(QString());
    connect(terminalAction_, &QAction::triggered, this, &AppDelegate::toggleTerminal);
    refreshTerminalAction();
    appMenu_->addSeparator();
    add(appMenu_, QStringLiteral("Esci"), QKeySequence(QStringLiteral("Ctrl+Q")), &AppDelegate::quitApp);

    // Edit commands go to the focused text field.
    const auto toFocus = [](const char* slot) {
        return [slot] {
            if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, slot);
        };
    };
    add(editMenu_, QStringLiteral("Annulla"), QKeySequence(QStringLiteral("Ctrl+Z")), toFocus("undo"));
    add(editMenu_, QStringLiteral("Ripeti"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")), toFocus("redo"));
    editMenu_->addSeparator();
    add(editMenu_, QStringLiteral("Taglia"), QKeySequence(QStringLiteral("Ctrl+X")), toFocus("cut"));
    add(editMenu_, QStringLiteral("Copia"), QKeySequence(QStringLiteral("Ctrl+C")), toFocus("copy"));
    add(editMenu_, QStringLiteral("Incolla"), QKeySequence(QStringLiteral("Ctrl+V")), [paste = toFocus("paste")] {
        // A text field never asks another program for the copy on the main thread.
        if (PasteGuard* guard = PasteGuard::install(PasteGuard::guardedField(QApplication::focusWidget())))
            guard->paste();
        else
            paste();
    });
    add(editMenu_, QStringLiteral("Seleziona tutto"), QKeySequence(QStringLiteral("Ctrl+A")),
        toFocus("selectAll"));
    appMenu_->addMenu(editMenu_);
    installLookMenu();
}

void AppDelegate::toggleStatusPanel(const char* cause) {
    if (!statusPanel_) return;
    if (statusPanel_->isVisible()) {
        qCInfo(lcAppDelegate).noquote() << QStringLiteral("AppDelegate: closing the status panel (%1)").arg(QLatin1String(cause));
        statusPanel_->closePanel(cause);
        return;
    }
    qCInfo(lcAppDelegate).noquote() << QStringLiteral("AppDelegate: status panel (%1)").arg(QLatin1String(cause));
    statusPanel_->popUpAt(statusItem_ ? statusItem_->anchor() : QCursor::pos());
}

void AppDelegate::showAppMenu() {
    if (!statusItem_ || !appMenu_) return;
    if (appMenu_->isVisible()) {
        appMenu_->hide();
        return;
    }
    statusItem_->popUp(appMenu_);
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) return;
    terminated_ = true;
    QuitClock::start();
    if (world_) {
        // The lines still owed an answer, noted before the jobs and probes answering them stop, are
        // answered (or said unanswered) after the next start.
        const auto noted = world_->memory.waiting;
        world_->noteWaitingLines();
        if (world_->memory.waiting != noted) MemoryStore::save(world_->memory);
    }
    // A running worker job ends with the program, its whole process tree with it.
    CLIWorker::cancelAll();
    // A probe still asking the system (ping, ps) or another program for its clipboard would hold the
    // quit for its whole time-out in the background pool the application object waits for.
    ProcessRunner::stopAll();
    // A reply of the coding-agent brain still being written would hold the quit up to its time-out.
    ClaudeCLIBackend::stopAll();
    ForeignClipboard::stopAll();
    // The start's sweep of old recording copies (a temporary folder of countless files, or a copies'
    // folder another pet holds) would hold the wait for the background jobs.
    AudioPrep::stopBackgroundSweeps();
    // The pages program (a web engine) takes a while to die: it does so while the rest closes.
    PagesHost::shared().killForQuit();
    QuitClock::note("worker jobs ended");
    // A calendar read under way (a large folder takes seconds) ends before the services it uses.
    CalendarService::stopReading();
    QuitClock::note("calendar read stopped");
    if (world_) world_->flushStatsNow();
    // A setting changed in the last moment before quitting is waiting for its delayed write.
    Defaults::shared().flush();
    QuitClock::note("statistics and settings saved");
}

void AppDelegate::quitApp() {
    QuitClock::start();
    if (world_) world_->flushStatsNow();
    QCoreApplication::quit();
}

void AppDelegate::refreshTerminalAction() {
    if (!terminalAction_) return;
    const bool on = Defaults::shared().boolValue(QStringLiteral("Terminal.enabled"), false);
    terminalAction_->setText(on ? QStringLiteral("🐚 Comandi terminale: ACCESI") : QStringLiteral("🐚 Comandi terminale: SPENTI"));
}

void AppDelegate::toggleTerminal() {
    Defaults& defaults = Defaults::shared();
    const bool on = defaults.boolValue(QStringLiteral("Terminal.enabled"), false);
    if (!on) {
        // The chat can then run shell commands as this user: asked once, plainly, every time. The
        // safe answer is the one Return and Escape give.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Comandi terminale"),
                        QStringLiteral("Attivare i comandi terminale?"), QMessageBox::NoButton);
        box.setInformativeText(
            QStringLiteral("Tarbik potrà eseguire comandi shell veri che scrivi in chat con il prefisso `terminal:` o "
                           "`term:` o `$`.\n\nEsempio: `terminal: ls -la ~/Documents`\n\n"
                           "C'è un filtro best-effort che blocca i pattern pericolosi più comuni (rm -rf su / o sulla "
                           "home, dd su disco, mkfs, fork bomb, shutdown, csrutil disable, ecc.), ma NON è una "
                           "protezione completa: un comando distruttivo scritto in altro modo può passare. Usa con "
                           "criterio."));
        QPushButton* enable = box.addButton(QStringLiteral("Attiva"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        DialogStacking::prepare(&box);
        box.exec();
        if (box.clickedButton() != enable) {
            // The settings box the user ticked shows the switch as it stays: off.
            SettingsWindow::reloadCurrent();
            return;
        }
    }
    defaults.setBool(QStringLiteral("Terminal.enabled"), !on);
    refreshTerminalAction();
    refreshStatusPanel();
    if (!world_) return;
    if (defaults.boolValue(QStringLiteral("Terminal.enabled"), false))
        world_->pet.showBubble(QStringLiteral("🐚 comandi terminale: ATTIVI. cwd: ") + ShellRunner::cwdDisplay(), 4.0, false);
    else
        world_->pet.showBubble(QStringLiteral("🐚 comandi terminale: SPENTI"), 2.5, false);
}
