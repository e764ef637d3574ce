#include "UI/Windows/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "Platform/X11/X11FrameExtents.h"

namespace {
// What the window was built with, kept on the window across fits.
constexpr const char* kDesignMin = "screenFitDesignMin";
constexpr const char* kDesignMax = "screenFitDesignMax";
constexpr const char* kDesignSize = "screenFitDesignSize";
// What the last fit set, to tell a size the window set itself since.
constexpr const char* kFittedMin = "screenFitFittedMin";
constexpr const char* kFittedMax = "screenFitFittedMax";

// A window manager draws its frames in device pixels, whatever scale the program draws at: a title
// bar of this many device pixels, and borders as thick.
constexpr int kTitleBarPixels = 32;
constexpr int kBorderPixels = 6;

bool hasFrame(const QWidget* w) {
    const Qt::WindowFlags f = w->windowFlags();
    if (f & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
        return false;
    default:
        return true;
    }
}
}  // namespace

namespace ScreenFit {

QRect placeInside(const QRect& frame, const QRect& area) {
    QRect r = frame;
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    // The top-left corner wins: the title bar and the window's first controls stay reachable.
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

QSize room(const QRect& area, const QMargins& margins) {
    return QSize(std::max(1, area.width() - margins.left() - margins.right()),
                 std::max(1, area.height() - margins.top() - margins.bottom()));
}

QScreen* screenFor(const QWidget* window) {
    if (window->isVisible() && window->screen()) return window->screen();
    if (window->testAttribute(Qt::WA_Moved))
        if (QScreen* s = QGuiApplication::screenAt(QRect(window->pos(), window->size()).center())) return s;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

QRect availableArea(const QWidget* window) {
    const QScreen* s = screenFor(window);
    return s ? s->availableGeometry() : QRect();
}

QMargins frameAllowance(const QWidget* window) {
    if (!hasFrame(window)) return {};
    const QScreen* s = screenFor(window);
    const double dpr = s ? std::max(1.0, s->devicePixelRatio()) : 1.0;
    const auto logical = [dpr](int pixels) { return int(std::ceil(pixels / dpr)); };
    // The frame as the window manager drew it, once it has said so: its title bar may be taller than
    // any allowance made beforehand.
    if (const auto drawn = X11FrameExtents::of(window->windowHandle()))
        return QMargins(logical(drawn->left()), logical(drawn->top()), logical(drawn->right()),
                        logical(drawn->bottom()));
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        const QMargins drawn(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        if (!drawn.isNull()) return drawn;
    }
    return QMargins(logical(kBorderPixels), logical(kTitleBarPixels), logical(kBorderPixels), logical(kBorderPixels));
}

void fit(QWidget* window, const QRect& area) {
    if (!window || !window->isWindow() || area.isEmpty()) return;
    // A window fitted before it was first shown could only guess its frame: fit it again when the
    // window manager says what it drew, and whenever that changes.
    if (hasFrame(window) && X11FrameExtents::available()) {
        window->winId();
        X11FrameExtents::watch(window->windowHandle(), window, [w = QPointer<QWidget>(window)] {
            if (w && w->isVisible() && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                fit(w);
        });
    }
    const QMargins margins = frameAllowance(window);
    const QSize r = room(area, margins);

    // The least and greatest sizes as the window wants them: those it had at the first fit, unless it
    // has set others since the last one.
    const auto design = [window](const char* designKey, const char* fittedKey, QSize now) {
        if (!window->property(designKey).isValid() || window->property(fittedKey).toSize() != now)
            window->setProperty(designKey, now);
        return window->property(designKey).toSize();
    };
    const bool touchedBefore = window->property(kDesignMin).isValid();
    const QSize designMin = design(kDesignMin, kFittedMin, window->minimumSize());
    const QSize designMax = design(kDesignMax, kFittedMax, window->maximumSize());
    // The least size the window (or its layout) asks for, lowered only where the screen is smaller.
    const QSize layoutMin = window->minimumSizeHint().isValid() ? window->minimumSizeHint() : QSize();
    const QSize asked = designMin.expandedTo(layoutMin);
    if (asked.width() > r.width() || asked.height() > r.height())
        window->setMinimumSize(asked.boundedTo(r));
    else if (touchedBefore && window->minimumSize() != designMin)
        window->setMinimumSize(designMin);
    // A window of fixed size is made smaller as a whole; any other may still grow as the user likes.
    if (designMin == designMax) window->setMaximumSize(designMax.boundedTo(r));
    window->setProperty(kFittedMin, window->minimumSize());
    window->setProperty(kFittedMax, window->maximumSize());

    // The size it was built with (given back where an earlier fit shrank it), or the one it would take
    // when first shown.
    const bool shrunkBefore = window->property(kDesignSize).isValid();
    QSize wanted = shrunkBefore ? window->property(kDesignSize).toSize() : window->size();
    if (!shrunkBefore && !window->testAttribute(Qt::WA_Resized) && !window->isVisible() && window->sizeHint().isValid())
        wanted = window->sizeHint();
    const QSize fitted = wanted.boundedTo(r).expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
    window->setProperty(kDesignSize, fitted != wanted ? QVariant(wanted) : QVariant());
    if (fitted != window->size() && (window->testAttribute(Qt::WA_Resized) || fitted != wanted || shrunkBefore))
        window->resize(fitted);

    // A window never placed is placed by the window manager, which keeps a frame that fits on the screen.
    if (!window->testAttribute(Qt::WA_Moved) && !window->isVisible()) return;
    if (window->isVisible()) {
        // Shown, the inside is placed: the frame is the one counted above, each side rounded up to
        // whole points, so that the frame drawn in pixels stays inside too.
        const QPoint corner(margins.left(), margins.top());
        const QRect frame(window->geometry().topLeft() - corner, fitted.grownBy(margins));
        const QRect placed = placeInside(frame, area);
        if (placed.topLeft() != frame.topLeft()) window->setGeometry(QRect(placed.topLeft() + corner, fitted));
        return;
    }
    const QRect frame(window->pos(), fitted.grownBy(margins));
    const QRect placed = placeInside(frame, area);
    if (placed.topLeft() != frame.topLeft()) window->move(placed.topLeft());
}

QScrollArea* scrollable(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::NoRole);
    scroll->setAutoFillBackground(false);
    scroll->setWidget(content);
    // The keys stay with the window's own controls (arrows included); the wheel and the bar scroll.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

void fit(QWidget* window) {
    if (!window) return;
    fit(window, availableArea(window));
}

}  // namespace ScreenFit
