#include <gtest/gtest.h>

#include "Core/Carrots/DesktopCarrots.h"
#include "Platform/UserIdle.h"
#include "support/FakeDesktopSource.h"
#include "support/WorldFakes.h"

namespace {

struct DesktopCarrotsTest : ::testing::Test {
    WorldHarness h;
    std::shared_ptr<FakeDesktopSource> desktop = std::make_shared<FakeDesktopSource>();
    double idle = 2;
    World* w = nullptr;

    void SetUp() override {
        UserIdle::setProvider([this] { return std::optional<double>(idle); });
        h.desktop = desktop;
        w = &h.world();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
    }
    void TearDown() override { UserIdle::setProvider({}); }
    void front(int pid, const QString& id) { desktop->frontmost = DesktopSource::Application{pid, id, id}; }
    QStringList spawns() const { return h.log->texts(QStringLiteral("carrot-spawn")); }
};

}  // namespace

TEST_F(DesktopCarrotsTest, TenMinutesOfFocusedWorkEarnOneCarrot) {
    front(4242, "org.editor");
    h.run(600);
    EXPECT_TRUE(spawns().isEmpty()) << "the first check only notes the application";
    h.run(20);
    ASSERT_EQ(spawns().size(), 1);
    EXPECT_TRUE(spawns().front().startsWith("after 60")) << spawns().front().toStdString();
    EXPECT_LT(w->deepWork.deepWorkSecs, 21) << "the count starts over after the carrot";
    EXPECT_EQ(h.log->texts(QStringLiteral("carrot-spawn-zone")).size(), 1);
}

TEST_F(DesktopCarrotsTest, PausesSwitchesAndThePetsOwnWindowsEarnNothing) {
    struct Row {
        const char* name;
        std::function<void(DesktopCarrotsTest&, int check)> before;
    };
    const Row rows[] = {
        {"a pause of 30 s", [](DesktopCarrotsTest& t, int) { t.idle = 30; t.front(4242, "org.editor"); }},
        {"switching apps", [](DesktopCarrotsTest& t, int k) { t.front(4242 + k % 2, k % 2 ? "org.a" : "org.b"); }},
        {"talking to the pet", [](DesktopCarrotsTest& t, int) { t.front(int(t.w->pid), "tarbik"); }},
        {"no application", [](DesktopCarrotsTest& t, int) { t.desktop->frontmost.reset(); }},
    };
    for (const auto& row : rows) {
        for (int k = 0; k < 130; ++k) {
            row.before(*this, k);
            h.run(5);
        }
        EXPECT_TRUE(spawns().isEmpty()) << row.name;
        EXPECT_EQ(w->deepWork.deepWorkSecs, 0) << row.name;
        idle = 2;
    }
}

TEST_F(DesktopCarrotsTest, ACarrotUnderThePetIsEatenAtOnce) {
    const int before = w->pet.stats.carrots;
    w->pet.stats.hunger = 50;
    w->pet.carrots.push_back(Carrot{w->pet.x + 10, w->pet.y, 0, 1});
    w->pet.carrots.push_back(Carrot{w->pet.x - 20, w->pet.y, 0, 2});
    w->pet.carrots.push_back(Carrot{w->pet.x + 400, w->pet.y, 0, 3});
    w->carrotChase.carrotBlacklist[1] = QDateTime::currentDateTimeUtc();
    h.run(1.0 / 60);
    EXPECT_EQ(w->pet.stats.carrots, before + 2);
    EXPECT_NEAR(w->pet.stats.hunger, 34, 0.01);
    ASSERT_EQ(w->pet.carrots.size(), 1u);
    EXPECT_EQ(w->pet.carrots.front().spawnedAt, 3);
    EXPECT_FALSE(w->carrotChase.carrotBlacklist.count(1));
    EXPECT_EQ(w->pet.state, PetState::eat);
    EXPECT_EQ(w->pet.currentEatName, "carota_x2");
    EXPECT_DOUBLE_EQ(w->pet.stateDuration, 3.0);
    EXPECT_EQ(h.log->texts("carrot-pickup").last(), QString("picked 2, total=%1").arg(before + 2));
    ASSERT_TRUE(w->pet.bubble);
}

TEST_F(DesktopCarrotsTest, ThePileOfWaitingCarrotsHasACap) {
    w->pet.x = 100;
    for (int i = 0; i < DesktopCarrots::cap + 5; ++i) {
        h.clock.advance(1);
        DesktopCarrots::spawn(*w);
    }
    ASSERT_EQ(w->pet.carrots.size(), size_t(DesktopCarrots::cap));
    EXPECT_GT(w->pet.carrots.front().spawnedAt, 5) << "the oldest made room";
}

TEST_F(DesktopCarrotsTest, APinnedPetGetsItsCarrotWhereItStands) {
    h.home.defaults().setBool("space.pinned", true);
    w->pet.x = 5;
    const auto spot = DesktopCarrots::pickSpawnPosition(*w);
    EXPECT_EQ(spot.source, "floor-pinned");
    EXPECT_EQ(spot.x, w->geometry.gameBounds.minX() + 40);
}
