#include "UI/Windows/OverlayWindow.h"

#include <QApplication>
#include <QVBoxLayout>

#include "Platform/X11/X11Overlay.h"

OverlayWindow::OverlayWindow(const QRect& geometry)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Tarbik"));
    setGeometry(geometry);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::setContentView(QWidget* view) {
    view->setParent(this);
    layout()->addWidget(view);
}

void OverlayWindow::showOverlay() {
    winId();  // the native window must exist before its shapes are set
    inputRegionSet_ = false;
    setInteractionArea(interactionArea_);
    refreshCompositor();
    show();
    X11Overlay::raise(winId());
    if (!watcher_ && X11Overlay::available()) {
        watcher_ = new X11OverlayWatcher(winId(), this);
        watcher_->setCompanions([this] { return companionWindows(); });
        connect(watcher_, &X11OverlayWatcher::occludedChanged, this, &OverlayWindow::occludedChanged);
    }
}

void OverlayWindow::setInteractionArea(const std::optional<QRect>& area) {
    if (inputRegionSet_ && area == interactionArea_) return;
    interactionArea_ = area;
    if (!testAttribute(Qt::WA_WState_Created)) return;
    inputRegionSet_ = true;
    QVector<QRect> rects;
    if (area) rects << area->intersected(rect());
    X11Overlay::setInputRegion(winId(), rects);
}

void OverlayWindow::refreshCompositor() {
    const bool needs = X11Overlay::available() && !X11Overlay::compositorRunning();
    if (needs == needsShapeMask_) return;
    needsShapeMask_ = needs;
    if (needs) {
        setShapeRegion(shapeRegion_);
    } else {
        clearMask();
        shapeRegion_ = {};
    }
}

void OverlayWindow::setShapeRegion(const QRegion& region) {
    if (!needsShapeMask_) return;
    shapeRegion_ = region;
    // An empty mask would mean "no mask" to Qt: keep one transparent pixel in the corner instead.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void OverlayWindow::addCompanion(QWidget* companion) {
    if (companion) companions_.append(companion);
}

void OverlayWindow::setFrontmost(QWidget* control) { frontmost_ = control; }

QVector<WId> OverlayWindow::companionWindows() const {
    QVector<WId> ids;
    // A dialog waiting for an answer stays above them: raised over it, the chat field or a bubble
    // could cover its buttons.
    if (QApplication::activeModalWidget()) return ids;
    const auto shown = [](const QWidget* w) { return w && w->isVisible() && w->testAttribute(Qt::WA_WState_Created); };
    QWidget* const popup = QApplication::activePopupWidget();
    for (const auto& w : companions_)
        if (shown(w) && w != frontmost_ && w != popup) ids << w->winId();
    if (shown(frontmost_) && frontmost_ != popup) ids << frontmost_->winId();
    // A menu the user opened (the dropped files', the program's, the status panel) is what they are
    // reading now: a question or a bubble that comes up meanwhile goes under it, not over its rows.
    if (shown(popup)) ids << popup->winId();
    return ids;
}
