#include <gtest/gtest.h>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Carrots/CarrotReach.h"
#include "support/FakeDesktopSource.h"
#include "support/WorldFakes.h"

namespace {

struct HighCarrotsTest : ::testing::Test {
    WorldHarness h;
    std::shared_ptr<FakeDesktopSource> desktop = std::make_shared<FakeDesktopSource>();
    World* w = nullptr;

    void SetUp() override {
        h.desktop = desktop;
        w = &h.world();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
    }
    // A window on screen that is under no carrot of these tests (y-down bounds).
    void someWindow() { desktop->windows = std::vector<DesktopSource::WindowEntry>{{0, 999, 1.0, Rect(40, 100, 200, 150)}}; }
    Carrot carrot(double dx, double dy, double id) {
        Carrot c;
        c.x = w->pet.x + dx;
        c.y = w->pet.y + dy;
        c.spawnedAt = id;
        w->pet.carrots.push_back(c);
        return c;
    }
    // Six turnarounds toward the target, 0.2 s apart: the pet collapses.
    void loopOn(const Carrot& c) {
        w->detectCarrotChaseLoop(c.x, false, 0.2);
        for (int i = 0; i < 6; ++i) w->detectCarrotChaseLoop(c.x, true, 0.2);
    }
    void recover() {
        w->pet.setState(PetState::walk, 0);
        w->carrotChase.carrotExhaustCooldown = 0;
    }
    // The latest line the pet has to say (shown or waiting its turn).
    QString lastSaid() const {
        if (!w->pet.bubbleQueue.empty()) return w->pet.bubbleQueue.back().text;
        return w->pet.bubble ? w->pet.bubble->text : QString();
    }
    bool blacklisted(const Carrot& c) const { return w->carrotChase.carrotBlacklist.count(c.spawnedAt) > 0; }
};

}  // namespace

TEST(CarrotReach, AJumpReachesACarrotWithinTheApexAndTheKnobsLimitIt) {
    CarrotReach::JumpLimits limits;
    const auto jump = CarrotReach::jumpPlan(100, 200, limits);
    ASSERT_TRUE(jump);
    EXPECT_NEAR(jump->vy, 784.9, 0.1);
    EXPECT_NEAR(jump->vx, 178.4, 0.1);
    EXPECT_FALSE(CarrotReach::jumpPlan(400, 100, limits)) << "too far sideways";
    EXPECT_FALSE(CarrotReach::jumpPlan(10, 300, limits)) << "above the height limit";
    EXPECT_TRUE(CarrotReach::outOfJumpHeight(300, limits));
    limits.maxVy = 500;
    EXPECT_FALSE(CarrotReach::jumpPlan(100, 200, limits));
    EXPECT_TRUE(CarrotReach::outOfJumpHeight(200, limits)) << "the fastest apex is about 89 pt";
}

TEST(CarrotReach, TheRopeHangsFromTheWindowTopJustUnderTheCarrot) {
    const Rect play(0, 0, 1000, 800);
    // y-up windows: tops at 400 (under the carrot at x 300) and 500 (elsewhere).
    const std::vector<Rect> windows = {Rect(500, 100, 200, 400), Rect(200, 100, 200, 300)};
    const auto swing = CarrotReach::swingPlan(300, 415, 0, windows, play);
    ASSERT_TRUE(swing);
    EXPECT_DOUBLE_EQ(swing->anchorX, 300);
    EXPECT_DOUBLE_EQ(swing->anchorY, 400);
    EXPECT_DOUBLE_EQ(swing->length, 394);
    EXPECT_FALSE(CarrotReach::swingPlan(300, 401, 0, {Rect(200, 100, 200, 300)}, play)) << "1 pt above: neither rule";
    EXPECT_FALSE(CarrotReach::swingPlan(900, 415, 0, windows, play)) << "no window under it";
    const auto low = CarrotReach::swingPlan(5, 415, 350, {Rect(0, 100, 200, 300)}, play);
    ASSERT_TRUE(low);
    EXPECT_DOUBLE_EQ(low->anchorX, 20) << "kept inside the play area";
    EXPECT_DOUBLE_EQ(low->length, 80) << "never shorter than 80";
}

TEST_F(HighCarrotsTest, SixTurnaroundsCollapseThePetAndOnlyCorrectionsFarEnoughApartCount) {
    const Carrot c = carrot(30, 0, 1);
    loopOn(c);
    EXPECT_EQ(w->pet.state, PetState::collapsed);
    EXPECT_DOUBLE_EQ(w->pet.stateDuration, 4);
    EXPECT_TRUE(w->pet.exhaustedFromCarrot);
    ASSERT_TRUE(w->pet.bubble);
    EXPECT_EQ(w->pet.bubble->text, QStringLiteral("dammi quella carota!!"));
    EXPECT_EQ(h.log->texts(QStringLiteral("carrot-exhaustion")).size(), 1);
    EXPECT_FALSE(blacklisted(c)) << "a first collapse on a low carrot only remembers it";

    // 0.1 s apart, only every other turnaround counts: ten make five, not six.
    recover();
    w->detectCarrotChaseLoop(c.x, false, 0.1);
    for (int i = 0; i < 10; ++i) w->detectCarrotChaseLoop(c.x, true, 0.1);
    EXPECT_EQ(w->carrotChase.chaseFlipCount, 5);
    EXPECT_EQ(w->pet.state, PetState::walk);
    // A window of 3 s without six corrections starts the count over.
    recover();
    w->carrotChase.chaseTargetX = std::numeric_limits<double>::quiet_NaN();
    w->detectCarrotChaseLoop(c.x, false, 0.2);
    for (int i = 0; i < 20; ++i) w->detectCarrotChaseLoop(c.x, i % 3 == 0, 0.2);
    EXPECT_EQ(w->pet.state, PetState::walk);
}

TEST_F(HighCarrotsTest, ALowCarrotIsGivenUpAtTheSecondCollapseInARowWithOneLinePerTenMinutes) {
    const Carrot c = carrot(30, 0, 1);
    loopOn(c);
    recover();
    loopOn(c);
    ASSERT_TRUE(blacklisted(c));
    EXPECT_EQ(w->clock().wallNow().secsTo(w->carrotChase.carrotBlacklist.at(1)), 300);
    EXPECT_EQ(h.log->texts(QStringLiteral("carrot-blacklist")),
              QStringList{QString("carota (%1,%2) impossibile → fuori per 5min").arg(qint64(c.x)).arg(qint64(c.y))});
    EXPECT_TRUE(CannedPool::carrotGiveUpLines.contains(lastSaid())) << lastSaid().toStdString();
    // Another give-up a minute later says nothing.
    h.clock.advance(60);
    w->pet.bubble.reset();
    w->pet.bubbleQueue.clear();
    w->blacklistCarrot(carrot(-200, 0, 2));
    EXPECT_FALSE(w->pet.bubble);
    // A collapse on another carrot in between restarts the count.
    const Carrot a = carrot(300, 0, 3), b = carrot(600, 0, 4);
    recover();
    w->pet.x = a.x - 30;
    loopOn(a);
    recover();
    w->pet.x = b.x - 30;
    loopOn(b);
    recover();
    w->pet.x = a.x - 30;
    loopOn(a);
    EXPECT_FALSE(blacklisted(a));
}

TEST_F(HighCarrotsTest, AHighCarrotWithoutAnyWayUpIsGivenUpAtOnceAndAReachableOneIsJumpedTo) {
    // No windows on screen: given up at the first collapse.
    const Carrot high = carrot(30, 150, 1);
    loopOn(high);
    EXPECT_TRUE(blacklisted(high));

    // With a window somewhere, a carrot 200 up and 100 aside is jumped to, once per 30 s.
    someWindow();
    recover();
    w->pet.carrots.clear();
    w->carrotChase.carrotBlacklist.clear();
    carrot(100, 200, 2);
    ASSERT_TRUE(w->tryClimbForHighCarrot(false));
    EXPECT_EQ(w->pet.state, PetState::jump);
    EXPECT_NEAR(w->pet.vx, 178.4, 0.1);
    EXPECT_NEAR(w->pet.vy, 784.9, 0.1);
    EXPECT_EQ(lastSaid(), QStringLiteral("🥕 ci arrivo con un salto!"));
    EXPECT_EQ(h.log->texts(QStringLiteral("v8b-carrot-climb")).size(), 1);
    w->pet.setState(PetState::walk, 0);
    EXPECT_FALSE(w->tryClimbForHighCarrot(false)) << "30 s between climbs";
    EXPECT_TRUE(w->tryClimbForHighCarrot(true)) << "a due retry skips the wait";

    // 300 pt up is beyond any jump: given up without a collapse; only sideways-far is left alone.
    w->pet.setState(PetState::walk, 0);
    w->pet.carrots.clear();
    const Carrot tooHigh = carrot(10, 300, 3), tooFar = carrot(500, 100, 4);
    h.clock.advance(31);
    EXPECT_FALSE(w->tryClimbForHighCarrot(false));
    EXPECT_TRUE(blacklisted(tooHigh));
    EXPECT_FALSE(blacklisted(tooFar));
}

TEST_F(HighCarrotsTest, AHighCarrotWithAWayUpGetsOneRetryThenIsGivenUp) {
    someWindow();
    const Carrot c = carrot(80, 150, 1);
    loopOn(c);
    EXPECT_FALSE(blacklisted(c));
    EXPECT_EQ(w->carrotChase.pendingCarrotRampinoRetry, 1.0);
    EXPECT_EQ(w->carrotChase.rampinoRetryGivenTo, 1.0);
    recover();
    loopOn(c);
    EXPECT_TRUE(blacklisted(c)) << "the second collapse on it gives up";
}
