#include "Placement.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Placement {

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(), window->size());
    frame.moveCenter(area.center());
    // Never above or left of the free area: a window larger than the screen keeps its title bar in reach.
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

}  // namespace Placement
