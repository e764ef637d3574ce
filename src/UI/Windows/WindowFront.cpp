/*
 * Restores a minimised window by clearing only that state flag, so the others survive; both
 * functions accept a null pointer.
 */
#include "UI/Windows/WindowFront.h"

#include <QWidget>

namespace WindowFront {

void present(QWidget* window) {
    if (!window) return;
    window->show();
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

bool showing(const QWidget* widget) { return widget && widget->isVisible() && !widget->window()->isMinimized(); }

}  // namespace WindowFront
