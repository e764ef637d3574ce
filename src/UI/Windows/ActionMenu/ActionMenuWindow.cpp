/*
 * Hosts the ring view in a small always-on-top window that is moved and faded in on each present
 * and hidden, never destroyed, when the view asks to close.
 */
#include "UI/Windows/ActionMenu/ActionMenuWindow.h"

#include <QPropertyAnimation>

#include "UI/Windows/ActionMenu/ActionMenuView.h"

ActionMenuWindow::ActionMenuWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                           Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Parked off-screen until present moves it.
    setGeometry(-1000, -1000, side, side);
    view_ = new ActionMenuView(this);
    view_->setGeometry(0, 0, side, side);
    connect(view_, &ActionMenuView::closeRequested, this, &ActionMenuWindow::orderOut);
    fade_ = new QPropertyAnimation(this, "windowOpacity", this);
    fade_->setDuration(180);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
}

void ActionMenuWindow::present(QPoint topLeft) {
    fade_->stop();
    move(topLeft);
    // Made transparent before show, so the window does not flash at full opacity before the fade
    // starts.
    setWindowOpacity(0);
    show();
    raise();
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->start();
}

void ActionMenuWindow::orderOut() {
    fade_->stop();
    hide();
}
