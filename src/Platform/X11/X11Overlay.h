#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <QVector>
#include <QWindow>

// X11 services of the pet's overlay window. Every call does nothing (or answers false) when the
// application does not run on an X11 display, e.g. on the offscreen platform of the tests.
namespace X11Overlay {

bool available();
// Sets the region of the window that takes the mouse, in window pixels; an empty list makes the
// whole window click-through. The window must be created (winId() valid).
void setInputRegion(WId window, const QVector<QRect>& rects);
// Whether a compositing manager runs on the window's screen (owner of _NET_WM_CM_S<n>); without one
// translucent pixels show black and the window must be shaped to what it draws.
bool compositorRunning();
// Puts the window above every other window of the screen.
void raise(WId window);

}  // namespace X11Overlay

// Watches one override-redirect window: raises it again when another top-level window is mapped or
// restacked above it (a window manager raises its frames on focus), and reports when it becomes
// fully covered or visible again. The program's own small windows that live over the overlay (its
// companions) are not fought with: their moves are ignored and they are raised back above it, in
// their order, whenever one of them shows.
class X11OverlayWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11OverlayWatcher(WId window, QObject* parent = nullptr);
    ~X11OverlayWatcher() override;

    // The override-redirect windows that stay above the overlay, asked for at each event.
    void setCompanions(std::function<QVector<WId>()> companions) { companions_ = std::move(companions); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void occludedChanged(bool fullyCovered);

private:
    void scheduleRaise();

    bool isCompanion(quint32 window) const;

    WId window_;
    std::function<QVector<WId>()> companions_;
    bool raiseScheduled_ = false;
    bool occluded_ = false;
};
