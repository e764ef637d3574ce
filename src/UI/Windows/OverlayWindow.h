#pragma once

#include <optional>

#include <QList>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

class X11OverlayWatcher;

// The full-screen window the pet lives in: frameless, translucent, above every window, never
// focused, and click-through everywhere except the pet's interaction area. On X11 it bypasses the
// window manager (override-redirect) so no frame can catch clicks, takes its input region from the
// interaction area, and, without a compositor, shapes itself to what it draws so the desktop does
// not turn black.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    // `geometry`: the screen's full frame in Qt global coordinates.
    explicit OverlayWindow(const QRect& geometry);
    ~OverlayWindow() override;

    // Makes `view` the window's content, filling it. The window takes ownership.
    void setContentView(QWidget* view);

    // Shows the window in front without activating it and starts watching the stacking.
    void showOverlay();

    // The area that takes the mouse, in window coordinates; nothing makes the window fully
    // click-through. Cheap when unchanged.
    void setInteractionArea(const std::optional<QRect>& area);
    std::optional<QRect> interactionArea() const { return interactionArea_; }

    // Whether drawn pixels need a shape mask (no compositor). Re-checked by refreshCompositor().
    bool needsShapeMask() const { return needsShapeMask_; }
    void refreshCompositor();
    // The region that shows when there is no compositor, in window coordinates.
    void setShapeRegion(const QRegion& region);

    // A small window of the program that must stay above the overlay (the bubble's text, the chat
    // field) even when the overlay raises itself over other windows.
    void addCompanion(QWidget* companion);
    // The control the user opened over the pet (the pie menu): raised with the companions but last,
    // so no bubble or panel of the program covers it or takes its clicks while it is open.
    void setFrontmost(QWidget* control);
    // The program's windows kept above the overlay, bottom to top: the visible companions, then the
    // frontmost control when it shows, then the open popup (a menu) when there is one.
    QVector<WId> companionWindows() const;

signals:
    void occludedChanged(bool fullyCovered);

private:
    X11OverlayWatcher* watcher_ = nullptr;
    QList<QPointer<QWidget>> companions_;
    QPointer<QWidget> frontmost_;
    std::optional<QRect> interactionArea_;
    bool inputRegionSet_ = false;
    bool needsShapeMask_ = false;
    QRegion shapeRegion_;
};
