#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "App/FrameTimer.h"
#include "Geometry/Rect.h"

class BubbleWindow;
class QAction;
class ChatWindow;
class GlobalHotkey;
class OverlayWindow;
class PetView;
class QMenu;
class SessionMonitor;
class StatusTray;
class World;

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

    World* world() const { return world_.get(); }
    PetView* petView() const { return petView_; }
    OverlayWindow* overlayWindow() const { return overlayWindow_; }
    ChatWindow* chatWindow() const { return chatWindow_; }
    BubbleWindow* bubbleWindow() const { return bubbleWindow_; }

    // After every tick: the bubble panel follows the pet and shows its current line.
    void repositionBubbleWindow();
    // The pointer entered (true) or left (false) the bubble's text.
    void bubbleHover(bool entered);

    // The area of the overlay that takes the mouse for a pet at `pet` (world coordinates, the feet
    // on a floor) with body radius `r`: the body with a 6 pt margin.
    static Rect interactionRect(Point pet, double r, bool onCeiling);

public slots:
    void quitApp();
    void toggleStatusPanel();
    // Switches the chat terminal; switching it on asks for confirmation.
    void toggleTerminal();
    // The one-line chat field above the pet, with the keyboard in it.
    void openChat();
    void openChatHistory();

private:
    void tick(const FrameTimer::Tick& t);
    void installPowerSavingObservers();
    void setupStatusBar();
    void installEditMenu();
    void refreshTerminalAction();
    void saveTimerFired();
    void repositionInteractionArea();
    void syncShapeSink();
    // The chat field and the bubble panel, made once at start-up and kept hidden until used.
    void createCompanionWindows();
    void chatUpdated();

    std::unique_ptr<World> world_;
    OverlayWindow* overlayWindow_ = nullptr;
    PetView* petView_ = nullptr;
    FrameTimer* timer_ = nullptr;
    QTimer saveTimer_;
    SessionMonitor* session_ = nullptr;
    StatusTray* statusItem_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QAction* terminalAction_ = nullptr;
    QMenu* editMenu_ = nullptr;
    ChatWindow* chatWindow_ = nullptr;
    BubbleWindow* bubbleWindow_ = nullptr;
    std::unique_ptr<GlobalHotkey> chatHotkey_;
    std::unique_ptr<GlobalHotkey> clipboardHotkey_;
    Rect screenFrame_;
    bool terminated_ = false;
};
