#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QScreen;
class QWidget;

// Keeps the pet's windows on the screen they open on. A window keeps the size and the least size it
// was designed with wherever they fit; on a screen too small for them (a small display, a large
// scale factor) both give way to the screen's free area, and the window is moved so that its frame,
// title bar included, lies inside that area. Content that no longer fits scrolls (the windows hold
// their content in scroll areas or lists for that).
namespace ScreenFit {

// The frame rectangle `frame` moved (never resized) to lie inside `area` as far as it can; when it is
// larger than the area its top-left corner stays inside, so the title bar remains reachable.
QRect placeInside(const QRect& frame, const QRect& area);

// The room a window's inside may take in `area` once its frame `margins` are counted.
QSize room(const QRect& area, const QMargins& margins);

// The frame the window manager is expected to draw around `window`: the one it announced once it
// framed the window, else an allowance for a title bar and borders (none for frameless windows and
// popups).
QMargins frameAllowance(const QWidget* window);

// The free area (without docks and panels) of the screen `window` opens on: the screen holding its
// centre, else the primary screen.
QRect availableArea(const QWidget* window);
QScreen* screenFor(const QWidget* window);

// Lowers the least size, the size and (for a window of fixed size) the greatest size of the
// top-level `window` to the room of `area` where they exceed it, and moves it inside. The sizes the
// window was designed with are remembered, so a later fit on a larger screen gives them back (a size
// the window sets itself afterwards becomes its design). Call before showing the window; the window
// is fitted again by itself once the window manager says what frame it drew, and when that changes.
void fit(QWidget* window, const QRect& area);
// The same on the window's own screen.
void fit(QWidget* window);

// A frameless, clear scroll area around `content`, for a window of fixed design whose content must
// stay whole: where the window has its designed size nothing scrolls and nothing shows of it.
QScrollArea* scrollable(QWidget* content, QWidget* parent);

}  // namespace ScreenFit
