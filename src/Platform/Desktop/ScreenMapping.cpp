#include "Platform/Desktop/ScreenMapping.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "Platform/X11/X11PointerMotion.h"

namespace ScreenMapping {

double primaryHeight() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

std::optional<Rect> primaryFrame() {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return std::nullopt;
    return fromQt(QRectF(s->geometry()), s->geometry().height());
}

std::optional<Rect> primaryVisibleFrame() {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return std::nullopt;
    return fromQt(QRectF(s->availableGeometry()), s->geometry().height());
}

Point cursorLocation() {
    // Asked a few times a second: on the pointer watch's own connection the answer wakes only this
    // thread. The toolkit reports the same root position when nothing is scaled.
    int x = 0, y = 0;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && qGuiApp->devicePixelRatio() == 1.0 &&
        X11PointerMotion::watching() && X11PointerMotion::position(x, y))
        return fromQt(QPointF(x, y), primaryHeight());
    return fromQt(QPointF(QCursor::pos()), primaryHeight());
}

bool cursorMayHaveMoved() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    return X11PointerMotion::movedSinceLastCall();
}

bool cursorReadable() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb");
}

}  // namespace ScreenMapping
