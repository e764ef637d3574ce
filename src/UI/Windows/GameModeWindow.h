#pragma once

#include <optional>

#include <QPointer>
#include <QWidget>

class World;

// The game keys by position on the keyboard: the X11 key code when the platform gives one (the
// same physical key on every layout), else the Qt key.
namespace GameKeyMap {
std::optional<quint16> fromKey(int qtKey, quint32 nativeScanCode);
}

// The dark badge at the top of the play area while game mode is on. Its panel holds the keyboard:
// arrows held go into the world's set, other keys are one action each, Escape ends game mode.
class GameModeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int badgeWidth = 760, badgeHeight = 50;
    GameModeWindow();
    QPointer<World> world;

    // The same handling as the key events, for the tests.
    void keyPressed(int qtKey, quint32 nativeScanCode, bool autoRepeat);
    void keyReleased(int qtKey, quint32 nativeScanCode);
    void drawBadge(QPainter& p) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;
};
