#include "UI/Windows/GameModeWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "Core/GameMode/GameKeys.h"
#include "Core/GameMode/GameMode.h"
#include "Core/World/World.h"

namespace GameKeyMap {

std::optional<quint16> fromKey(int qtKey, quint32 code) {
    // X11 key codes of the evdev driver: positions on the keyboard, not characters.
    switch (code) {
    case 9: return GameKeys::escape;
    case 113: return GameKeys::left;
    case 114: return GameKeys::right;
    case 116: return GameKeys::down;
    case 111: return GameKeys::up;
    case 41: return GameKeys::f;
    case 52: return GameKeys::z;
    case 54: return GameKeys::c;
    case 56: return GameKeys::b;
    case 27: return GameKeys::r;
    case 33: return GameKeys::p;
    case 57: return GameKeys::n;
    case 65: return GameKeys::space;
    default: break;
    }
    if (code != 0) return std::nullopt;
    switch (qtKey) {
    case Qt::Key_Escape: return GameKeys::escape;
    case Qt::Key_Left: return GameKeys::left;
    case Qt::Key_Right: return GameKeys::right;
    case Qt::Key_Down: return GameKeys::down;
    case Qt::Key_Up: return GameKeys::up;
    case Qt::Key_F: return GameKeys::f;
    case Qt::Key_Z: return GameKeys::z;
    case Qt::Key_C: return GameKeys::c;
    case Qt::Key_B: return GameKeys::b;
    case Qt::Key_R: return GameKeys::r;
    case Qt::Key_P: return GameKeys::p;
    case Qt::Key_N: return GameKeys::n;
    case Qt::Key_Space: return GameKeys::space;
    default: return std::nullopt;
    }
}

}  // namespace GameKeyMap

GameModeWindow::GameModeWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(-1000, -1000, badgeWidth, badgeHeight);
}

void GameModeWindow::keyPressed(int qtKey, quint32 code, bool autoRepeat) {
    const auto key = GameKeyMap::fromKey(qtKey, code);
    if (!key || !world) return;
    if (*key == GameKeys::escape) {
        world->setGameMode(false);
        return;
    }
    if (GameKeys::isArrow(*key)) {
        world->game.gameKeysDown.insert(*key);
        return;
    }
    if (autoRepeat) return;
    GameMode::handleActionKey(*world, *key);
}

void GameModeWindow::keyReleased(int qtKey, quint32 code) {
    const auto key = GameKeyMap::fromKey(qtKey, code);
    if (key && world) world->game.gameKeysDown.erase(*key);
}

void GameModeWindow::keyPressEvent(QKeyEvent* e) {
    // Shortcuts with Ctrl go on to the application.
    if (e->modifiers() & Qt::ControlModifier) {
        e->ignore();
        return;
    }
    keyPressed(e->key(), e->nativeScanCode(), e->isAutoRepeat());
}

void GameModeWindow::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    keyReleased(e->key(), e->nativeScanCode());
}

void GameModeWindow::drawBadge(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(plate, 12, 12);
    p.fillPath(path.translated(0, 2), QColor::fromRgbF(0, 0, 0, 0.15f));
    p.fillPath(path, QColor::fromRgbF(0.18f, 0.18f, 0.22f, 0.94f));
    p.setPen(QPen(QColor::fromRgbF(0.95f, 0.85f, 0.3f), 1.4));
    p.drawPath(path);
    QFont title = p.font();
    title.setPixelSize(12);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QPointF(plate.left() + 10, plate.top() + 18), QStringLiteral("🎮 MODE  —  Esc per uscire"));
    QFont legend = p.font();
    legend.setPixelSize(10);
    legend.setBold(false);
    legend.setWeight(QFont::Medium);
    p.setFont(legend);
    p.setPen(QColor::fromRgbF(0.85f, 0.85f, 0.85f));
    p.drawText(QPointF(plate.left() + 10, plate.bottom() - 6),
               QStringLiteral("← → ↑ ↓ (↓ = abbassa/cade)  •  F speciale  B bevi  R rampino  N nascondino  C carota  "
                              "P pensiero  Z relax  Space carota"));
}

void GameModeWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawBadge(p);
}
