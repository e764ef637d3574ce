#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "App/FrameTimer.h"
#include "Core/Geometry/Rect.h"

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

    // The area of the overlay that takes the mouse for a pet at `pet` (world coordinates, the feet
    // on a floor) with body radius `r`: the body with a 6 pt margin.
    static Rect interactionRect(Point pet, double r, bool onCeiling);

public slots:
    void quitApp();
    void toggleStatusPanel();

private:
    void tick(const FrameTimer::Tick& t);
    void installPowerSavingObservers();
    void setupStatusBar();
    void installEditMenu();
    void saveTimerFired();
    void repositionInteractionArea();

    std::unique_ptr<World> world_;
    OverlayWindow* overlayWindow_ = nullptr;
    PetView* petView_ = nullptr;
    FrameTimer* timer_ = nullptr;
    QTimer saveTimer_;
    SessionMonitor* session_ = nullptr;
    StatusTray* statusItem_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    std::unique_ptr<GlobalHotkey> chatHotkey_;
    std::unique_ptr<GlobalHotkey> clipboardHotkey_;
    Rect screenFrame_;
    bool terminated_ = false;
};
