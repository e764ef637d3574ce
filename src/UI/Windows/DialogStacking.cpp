#include "UI/Windows/DialogStacking.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/WindowFront.h"

namespace {
// A window of the pet a dialog can belong to: shown (not minimised), managed by the window manager,
// not a popup.
bool canOwn(const QWidget* w, const QWidget* except) {
    if (!w || w == except || !w->isWindow() || !WindowFront::showing(w)) return false;
    const Qt::WindowFlags f = w->windowFlags();
    if (f & (Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus)) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}
}  // namespace

namespace DialogStacking {

QWidget* ownerWindow(const QWidget* except) {
    if (QWidget* active = QApplication::activeWindow(); canOwn(active, except)) return active;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!canOwn(w, except) || !(w->windowFlags() & Qt::WindowStaysOnTopHint)) continue;
        if (w->windowFlags() & Qt::FramelessWindowHint) continue;
        found = w;
    }
    return found;
}

void prepare(QWidget* dialog) {
    if (!dialog) return;
    if (!(dialog->windowFlags() & Qt::WindowStaysOnTopHint)) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (QWidget* owner = ownerWindow(dialog); owner && !dialog->parentWidget()) {
        dialog->createWinId();
        if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(owner->windowHandle());
    }
    ScreenFit::fit(dialog);
}

}  // namespace DialogStacking
