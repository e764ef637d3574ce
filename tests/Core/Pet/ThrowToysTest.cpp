#include <gtest/gtest.h>

#include <cmath>

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include "Core/QuickActions/QuickActionTypes.h"
#include "Storage/ChatUpdates.h"
#include "support/WorldFakes.h"

namespace {

struct ThrowToys : ::testing::Test {
    WorldHarness h;
    ThrowToys() { h.placeOnGround(); }
    World& w() { return h.world(); }

    // Waits (real time, at most 4 s) for the pet's delayed line about the throw.
    QString waitForPetLine() {
        auto answered = [&] { return !w().memory.chat.empty() && !w().memory.chat.back().isUser; };
        if (!answered()) {
            QEventLoop loop;
            QTimer::singleShot(4000, &loop, &QEventLoop::quit);
            auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &loop, [&] {
                if (answered()) loop.quit();
            });
            loop.exec();
            QObject::disconnect(c);
        }
        return answered() ? w().memory.chat.back().text : QString();
    }
};

TEST_F(ThrowToys, TenDiceShowSixThatLandOnTheFirstSixResults) {
    w().pet.facingRight = true;
    w().handleRandomAnimated(RandomKind::dice(10, 6), QStringLiteral("lancia 10 dadi"));
    ASSERT_EQ(w().pet.diceThrows.size(), 6u);
    // Spread 30 pt apart around the launch point, all flying up and to the right.
    for (size_t i = 1; i < 6; ++i) EXPECT_NEAR(w().pet.diceThrows[i].x - w().pet.diceThrows[i - 1].x, 30, 1e-9);
    for (const DiceThrow& d : w().pet.diceThrows) {
        EXPECT_GE(d.vx, 60);
        EXPECT_LE(d.vx, 140);
        EXPECT_GE(d.vy, 380);
        EXPECT_LE(d.vy, 520);
        EXPECT_EQ(d.size, 18);
        EXPECT_EQ(d.sides, 6);
        EXPECT_GT(d.y, w().pet.y);
        EXPECT_EQ(d.floorY, w().pet.surface->y);
    }
    std::vector<int> finals;
    for (const DiceThrow& d : w().pet.diceThrows) finals.push_back(d.finalFace);

    const QString line = waitForPetLine();
    const auto m = QRegularExpression(QStringLiteral("^🎲 ((?:\\d \\+ ){9}\\d) = (\\d+)$")).match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    const QStringList results = m.captured(1).split(QStringLiteral(" + "));
    int sum = 0;
    for (const QString& r : results) sum += r.toInt();
    EXPECT_EQ(sum, m.captured(2).toInt());
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(finals[i], results[int(i)].toInt()) << i;
}

TEST_F(ThrowToys, ADroppedDieBouncesSettlesOnItsResultAndLeaves) {
    w().pet.diceThrows = {DiceThrow{500, 100 + 18 + 100, 0, 0, 0, 15, 100, 1, 0, 0, false, 0, 20, 17, 18}};
    double impactAt = -1;
    for (int i = 0; i < 600 && !w().pet.diceThrows.front().settled; ++i) {
        h.run(1.0 / 120, 1.0 / 120);
        const DiceThrow& d = w().pet.diceThrows.front();
        if (impactAt < 0 && d.bounces == 1) {
            impactAt = (i + 1) / 120.0;
            EXPECT_NEAR(d.vy, 0.42 * 529, 12);  // falls 100 pt, comes back up at ~222 pt/s
        }
    }
    EXPECT_NEAR(impactAt, 0.38, 0.02);
    const DiceThrow d = w().pet.diceThrows.front();
    EXPECT_TRUE(d.settled);
    EXPECT_LE(d.bounces, 3);
    EXPECT_EQ(d.faceShown, 17);
    EXPECT_EQ(d.spin, 0);
    EXPECT_DOUBLE_EQ(d.y, 100 + 18);
    h.run(2.1);
    ASSERT_EQ(w().pet.diceThrows.size(), 1u);
    EXPECT_EQ(w().pet.diceThrows.front().faceShown, 17);  // no flicker once at rest
    h.run(0.2);
    EXPECT_TRUE(w().pet.diceThrows.empty());
}

TEST_F(ThrowToys, ASlowImpactRestsAtOnceAndACoinShowsItsSide) {
    for (bool heads : {true, false}) {
        CoinThrow c;
        c.x = 400;
        c.y = 100 + 16 + 3;  // ~3 pt drop: far below the 119 pt/s that could bounce
        c.floorY = 100;
        c.size = 16;
        c.spinSpeed = 20;
        c.isHeads = heads;
        w().pet.coinThrow = c;
        h.run(0.2);
        ASSERT_TRUE(w().pet.coinThrow);
        EXPECT_TRUE(w().pet.coinThrow->settled);
        EXPECT_EQ(w().pet.coinThrow->bounces, 1);
        EXPECT_DOUBLE_EQ(w().pet.coinThrow->spin, heads ? 0 : M_PI);
        h.run(2.2);
        EXPECT_FALSE(w().pet.coinThrow) << heads;
    }
}

TEST_F(ThrowToys, AThoughtNumberFlickersThenSettlesOnTheResult) {
    w().handleRandomAnimated(RandomKind::number(1, 10), QStringLiteral("pensa un numero da 1 a 10"));
    ASSERT_TRUE(w().pet.thoughtNumber);
    const int final = w().pet.thoughtNumber->finalValue;
    EXPECT_EQ(w().pet.thoughtNumber->low, 1);
    EXPECT_EQ(w().pet.thoughtNumber->high, 10);
    int changes = 0, last = w().pet.thoughtNumber->current;
    for (int i = 0; i < 90; ++i) {  // 1.5 s
        h.run(1.0 / 60);
        const int now = w().pet.thoughtNumber->current;
        EXPECT_GE(now, 1);
        EXPECT_LE(now, 10);
        if (now != last) ++changes;
        last = now;
    }
    EXPECT_GT(changes, 5);
    EXPECT_FALSE(w().pet.thoughtNumber->settled);
    h.run(0.2);
    ASSERT_TRUE(w().pet.thoughtNumber->settled);
    EXPECT_EQ(w().pet.thoughtNumber->current, final);
    h.run(2.1);
    ASSERT_TRUE(w().pet.thoughtNumber);
    h.run(0.2);
    EXPECT_FALSE(w().pet.thoughtNumber);
    EXPECT_EQ(waitForPetLine(), QStringLiteral("🤔 ho pensato a %1 (1–10)").arg(final));
}

TEST_F(ThrowToys, ACoinTossLeavesFromAheadOfThePetOnTheCeilingBelowIt) {
    w().pet.facingRight = false;
    w().pet.orientation = Orientation::ceiling;
    w().handleRandomAnimated(RandomKind::coin(), QStringLiteral("lancia una moneta"));
    ASSERT_TRUE(w().pet.coinThrow);
    const double r = w().pet.stats.stageRadius();
    EXPECT_NEAR(w().pet.coinThrow->x, w().pet.x - 0.6 * r, 1e-9);
    EXPECT_NEAR(w().pet.coinThrow->y, w().pet.y - 1.6 * r, 1e-9);
    EXPECT_LE(w().pet.coinThrow->vx, -40);
    const QString line = waitForPetLine();
    EXPECT_EQ(line, w().pet.coinThrow->isHeads ? QStringLiteral("🪙 ho deciso che è testa!")
                                               : QStringLiteral("🪙 ho deciso che è croce!"));
}

}  // namespace
