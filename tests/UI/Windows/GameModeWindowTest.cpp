#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/GameMode/GameKeys.h"
#include "UI/Windows/GameModeWindow.h"
#include "support/WorldFakes.h"

TEST(GameModeWindow, KeysByPositionNotByCharacter) {
    // The X11 key code of the F position gives F whatever the layout types there.
    EXPECT_EQ(GameKeyMap::fromKey(Qt::Key_Eacute, 41), GameKeys::f);
    EXPECT_EQ(GameKeyMap::fromKey(Qt::Key_A, 52), GameKeys::z);  // AZERTY's W/Z swap does not matter
    EXPECT_EQ(GameKeyMap::fromKey(Qt::Key_Left, 113), GameKeys::left);
    EXPECT_EQ(GameKeyMap::fromKey(Qt::Key_Q, 24), std::nullopt);
    // Without a native code (offscreen), the Qt key decides.
    EXPECT_EQ(GameKeyMap::fromKey(Qt::Key_Space, 0), GameKeys::space);
    EXPECT_EQ(GameKeyMap::fromKey(Qt::Key_Escape, 0), GameKeys::escape);
}

TEST(GameModeWindow, ArrowsHeldActionsOnceEscapeLeaves) {
    WorldHarness h;
    World& w = h.world();
    GameModeWindow win;
    win.world = &w;
    w.setGameMode(true);

    win.keyPressed(Qt::Key_Left, 0, false);
    win.keyPressed(Qt::Key_Left, 0, true);
    EXPECT_EQ(w.game.gameKeysDown, std::set<quint16>{GameKeys::left});
    win.keyReleased(Qt::Key_F, 0);  // a key not held: nothing changes
    EXPECT_EQ(w.game.gameKeysDown.size(), 1u);
    win.keyReleased(Qt::Key_Left, 0);
    EXPECT_TRUE(w.game.gameKeysDown.empty());

    win.keyPressed(Qt::Key_F, 0, false);
    win.keyPressed(Qt::Key_F, 0, true);  // the repeat is ignored
    EXPECT_EQ(h.log->texts("game").count("action key=F"), 1);

    win.keyPressed(Qt::Key_Escape, 0, false);
    EXPECT_FALSE(w.game.gameModeActive);
}

TEST(GameModeWindow, BadgeIsADarkPlateWithAGoldRim) {
    GameModeWindow win;
    QImage img(GameModeWindow::badgeWidth, GameModeWindow::badgeHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        win.drawBadge(p);
    }
    const QColor plate = img.pixelColor(700, 25);
    EXPECT_NEAR(plate.red(), 46, 4);
    EXPECT_NEAR(plate.blue(), 56, 4);
    const QColor rim = img.pixelColor(380, 1);
    EXPECT_GT(rim.red(), 180);
    EXPECT_GT(rim.green(), 150);
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
}
