#include <gtest/gtest.h>

#include <QDir>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "support/FakeClock.h"
#include "support/SkinFixture.h"
#include "support/TempHome.h"

namespace {

class SkinPackageTest : public SkinTestBase {};

}  // namespace

TEST_F(SkinPackageTest, PackageWithoutManifestRunsOnDefaults) {
    user_.frames("plain", "idle", 2, {40, 600});
    user_.frames("plain", "walk", 1, {90, 90});
    const auto skin = SkinPackage::load("plain");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->geometry, (SkinPackage::Geometry{40, 600, 600, 0}));
    EXPECT_TRUE(skin->facingDefaultRight);
    EXPECT_TRUE(skin->isBeta);
    EXPECT_FALSE(skin->chasesMouse);
    EXPECT_EQ(skin->swingStyle, "rope");
    EXPECT_EQ(skin->tuning, SkinPackage::Tuning{});
    EXPECT_EQ(skin->meta("idle").fps, 6.0);
    EXPECT_TRUE(skin->meta("idle").loop);

    // Without idle frames the walk frame measures the canvas; without either, 138 × 153.
    user_.frames("walker", "walk", 1, {90, 70});
    EXPECT_EQ(SkinPackage::load("walker")->geometry, (SkinPackage::Geometry{90, 70, 70, 0}));
    user_.actionsFolder("empty");
    EXPECT_EQ(SkinPackage::load("empty")->geometry, (SkinPackage::Geometry{138, 153, 153, 0}));
    // A broken first frame is passed over.
    user_.file("broken", "actions/idle/idle_00.png", "not a png");
    user_.frames("broken", "walk", 1, {12, 14});
    user_.image("broken", "actions/idle/idle_01.png", SkinFixture::frameImage(1, {20, 30}));
    EXPECT_EQ(SkinPackage::load("broken")->geometry.canvasH, 30);
}

TEST_F(SkinPackageTest, ManifestValuesWithTheirDefaults) {
    user_.frames("styled", "idle", 1, {500, 500});
    user_.manifest("styled", R"({
      "canvas": {"w": 64, "h": 64, "baseline_y": 60, "char_top": 10},
      "facing_default": "LEFT", "swingStyle": "Cloud", "ropeTheme": "Gold", "locomotionStyle": "Spider",
      "chases_mouse": true, "beta": false, "tuning": {"scale": 2},
      "actions": {"walk": {"fps": 10, "loop": false, "frames_from": "run", "proc": ""},
                  "jump": {"canvas": {"baseline_y": 40}}, "idle": {"frames_from": ""}}})");
    const auto skin = SkinPackage::load("styled");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->geometry, (SkinPackage::Geometry{64, 64, 60, 10}));
    EXPECT_FALSE(skin->facingDefaultRight);
    EXPECT_FALSE(skin->jumpFacingDefaultRight);  // follows facing_default
    EXPECT_EQ(skin->swingStyle, "cloud");
    EXPECT_EQ(skin->ropeTheme, QStringLiteral("gold"));
    EXPECT_EQ(skin->locomotionStyle, QStringLiteral("spider"));
    EXPECT_TRUE(skin->chasesMouse);
    EXPECT_FALSE(skin->isBeta);
    EXPECT_EQ(skin->tuning, (SkinPackage::Tuning{2, 1, 1}));
    EXPECT_EQ(skin->meta("walk").fps, 10.0);
    EXPECT_FALSE(skin->meta("walk").loop);
    EXPECT_EQ(skin->meta("sleep").fps, 6.0);
    EXPECT_EQ(skin->framesFrom("walk"), QStringLiteral("run"));
    EXPECT_FALSE(skin->framesFrom("idle"));
    EXPECT_EQ(skin->proc("walk"), QString(""));
    EXPECT_EQ(skin->geometryFor("jump"), (SkinPackage::Geometry{64, 64, 40, 0}));
    EXPECT_EQ(skin->geometryFor("walk"), skin->geometry);

    // An empty canvas object uses 138 × 153 without looking at the frames; jumpFacing wins over
    // facing_default.
    user_.manifest("styled", R"({"canvas": {}, "facing_default": "left", "jumpFacing": "right"})");
    const auto again = SkinPackage::load("styled");
    EXPECT_EQ(again->geometry, (SkinPackage::Geometry{138, 153, 153, 0}));
    EXPECT_TRUE(again->jumpFacingDefaultRight);

    // A wrong-typed field: the whole manifest falls back, the frames measure the canvas.
    user_.manifest("styled", R"({"canvas": {"w": 64}, "beta": false, "actions": {"walk": {"fps": "10"}}})");
    const auto fallback = SkinPackage::load("styled");
    EXPECT_EQ(fallback->geometry, (SkinPackage::Geometry{500, 500, 500, 0}));
    EXPECT_TRUE(fallback->isBeta);
    EXPECT_EQ(fallback->meta("walk").fps, 6.0);
}

TEST_F(SkinPackageTest, RootsCatalogueAndInvalidation) {
    SkinFixture bundled(resources_ + "/skins");
    bundled.frames("shared", "idle", 1, {10, 10});
    bundled.manifest("shared", R"({"beta": false})");
    user_.frames("shared", "idle", 1, {20, 20});
    user_.manifest("shared", R"({"beta": true})");
    user_.manifest("manifestOnly", "{}");  // listed, not loadable
    user_.frames("noManifest", "idle", 1);  // loadable, not listed
    user_.manifest(".hidden", "{}");
    user_.frames("skin10", "idle", 1);
    user_.manifest("skin10", "{}");
    user_.frames("skin2", "idle", 1);
    user_.manifest("skin2", "{}");

    EXPECT_EQ(SkinPackage::availableSkins(), (QStringList{"manifestOnly", "shared", "skin2", "skin10"}));
    EXPECT_FALSE(SkinPackage::load("manifestOnly"));
    EXPECT_TRUE(SkinPackage::load("noManifest"));
    EXPECT_FALSE(SkinPackage::load("../skins/shared"));
    EXPECT_EQ(SkinPackage::load("shared")->geometry.canvasW, 20);  // the user's copy wins

    // Cached answers hold until the skin is invalidated, also for a skin that was missing.
    EXPECT_TRUE(SkinPackage::isBetaSkin("shared"));
    EXPECT_EQ(SkinPackage::tuningForSkin("later"), SkinPackage::Tuning{});
    EXPECT_TRUE(SkinPackage::isBetaSkin("later"));
    user_.frames("later", "idle", 1);
    user_.manifest("later", R"({"beta": false, "tuning": {"moveScale": 3}})");
    QDir(user_.package("shared")).removeRecursively();
    EXPECT_TRUE(SkinPackage::isBetaSkin("shared"));
    EXPECT_TRUE(SkinPackage::isBetaSkin("later"));

    const quint64 before = SkinPackage::cacheGeneration();
    // Listeners live for the process: this one keeps its own list alive.
    auto heard = std::make_shared<QStringList>();
    SkinPackage::addInvalidationListener([heard](const QString& n) { *heard << n; });
    SkinPackage::invalidateCache("shared");
    SkinPackage::invalidateCache("later");
    SkinPackage::invalidateCache("neverLoaded");
    EXPECT_EQ(SkinPackage::cacheGeneration(), before + 3);
    EXPECT_EQ(*heard, (QStringList{"shared", "later", "neverLoaded"}));
    EXPECT_FALSE(SkinPackage::isBetaSkin("shared"));  // now the bundled copy
    EXPECT_FALSE(SkinPackage::isBetaSkin("later"));
    EXPECT_EQ(SkinPackage::tuningForSkin("later").moveScale, 3);
}

TEST_F(SkinPackageTest, FeelKnobFallsBackFromSkinToGlobalToOne) {
    auto& d = home_.defaults();
    struct Case {
        std::optional<double> perSkin, global;
        double expected;
    };
    const Case cases[] = {
        {0.005, 2, 2}, {std::nullopt, std::nullopt, 1}, {0.5, 2, 0.5}, {0.01, 0.01, 1},
        {-3, std::nullopt, 1}, {std::nullopt, 0.02, 0.02}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        d.remove("skin.robot.fpsScale");
        d.remove("skin.fpsScale");
        if (c.perSkin) d.setDouble("skin.robot.fpsScale", *c.perSkin);
        if (c.global) d.setDouble("skin.fpsScale", *c.global);
        EXPECT_DOUBLE_EQ(SkinPackage::feelKnob("fpsScale", QString("robot")), c.expected)
            << c.perSkin.value_or(-99) << " " << c.global.value_or(-99);
    }
    d.setDouble("skin.robot.scale", 3);
    d.setDouble("skin.scale", 2);
    EXPECT_EQ(SkinPackage::feelKnob("scale", std::nullopt), 2);
    EXPECT_EQ(SkinPackage::feelKnob("scale", QString()), 2);
    d.setString("skin.robot.scale", "big");
    EXPECT_EQ(SkinPackage::feelKnob("scale", QString("robot")), 2);
}

TEST_F(SkinPackageTest, RenderSnapshotIsThrottledButFollowsChanges) {
    auto& d = home_.defaults();
    d.setString("skin.active", "");
    d.setInt("pet.forcedRealm", 0);
    EXPECT_FALSE(RenderDefaults::skinActive());
    EXPECT_EQ(RenderDefaults::forcedRealm(), 0);
    d.remove("pet.forcedRealm");
    EXPECT_FALSE(RenderDefaults::forcedRealm());

    // A change of the defaults is seen at once, also within the second.
    d.setDouble("peek.speed", 1.5);
    EXPECT_EQ(RenderDefaults::knob("peek.speed"), 1.5);
    clock_.advance(0.5);
    d.setDouble("peek.speed", 2.5);
    EXPECT_EQ(RenderDefaults::knob("peek.speed"), 2.5);
    EXPECT_EQ(RenderDefaults::knob("peek.absent"), 0);

    d.setString("skin.active", "robot");
    d.setBool("render.fullRedraw", true);
    EXPECT_EQ(RenderDefaults::skinActive(), QStringLiteral("robot"));
    EXPECT_TRUE(RenderDefaults::fullRedraw());
}

TEST(SkinStyles, Resolvers) {
    using S = std::optional<QString>;
    EXPECT_FALSE(SkinPackage::resolvesCarriedPendulum(S("classic"), S("spider")));
    EXPECT_TRUE(SkinPackage::resolvesCarriedPendulum(std::nullopt, S("spider")));
    EXPECT_TRUE(SkinPackage::resolvesCarriedPendulum(S("swing"), S("spider")));
    EXPECT_TRUE(SkinPackage::resolvesCarriedPendulum(S("pendulum"), std::nullopt));
    EXPECT_FALSE(SkinPackage::resolvesCarriedPendulum(std::nullopt, std::nullopt));
    EXPECT_TRUE(SkinPackage::resolvesLadderSwing(S("rope"), S("zevevodo")));
    EXPECT_TRUE(SkinPackage::resolvesLadderSwing(S("ladder"), S("robot")));
    EXPECT_FALSE(SkinPackage::resolvesLadderSwing(S("Ladder"), S("robot")));
    EXPECT_FALSE(SkinPackage::resolvesChargeJump(std::nullopt, S("robot")));
    EXPECT_TRUE(SkinPackage::resolvesChargeJump(S("charge"), std::nullopt));
}

TEST_F(SkinPackageTest, ActiveSwingStyleIsCachedPerSkin) {
    auto& d = home_.defaults();
    EXPECT_FALSE(SkinPackage::activeSwingStyle());
    d.setString("skin.active", "ghost");
    EXPECT_EQ(SkinPackage::activeSwingStyle(), QStringLiteral("rope"));
    user_.frames("ghost", "idle", 1);
    user_.manifest("ghost", R"({"swingStyle": "Cloud"})");
    EXPECT_EQ(SkinPackage::activeSwingStyle(), QStringLiteral("rope"));
    SkinPackage::invalidateCache("ghost");
    EXPECT_EQ(SkinPackage::activeSwingStyle(), QStringLiteral("cloud"));
}

TEST(SkinFrameData, AnchorsHoldUntilTheNextEntry) {
    const SpriteAnchorTable anchors{
        {"muzzle", {{"0", {10, 20}}, {"4", {30, 25}}, {"2", {1}}, {"3", {1, 2, 3}}, {"x", {9, 9}},
                    {"+1", {5, 5}}, {"01", {6, 6}}, {"5", {1, std::numeric_limits<double>::infinity()}}}},
        {"empty", {}},
        {"bad", {{"0", {1}}}},
    };
    using P = std::pair<double, double>;
    EXPECT_EQ(SkinPackage::anchorValue(anchors, "muzzle", 0), P(10, 20));
    EXPECT_EQ(SkinPackage::anchorValue(anchors, "muzzle", 1), P(5, 5));  // "+1" and "01": first met
    EXPECT_EQ(SkinPackage::anchorValue(anchors, "muzzle", 3), P(5, 5));
    EXPECT_EQ(SkinPackage::anchorValue(anchors, "muzzle", 4), P(30, 25));
    EXPECT_EQ(SkinPackage::anchorValue(anchors, "muzzle", 99), P(30, 25));
    EXPECT_FALSE(SkinPackage::anchorValue(anchors, "muzzle", -1));
    EXPECT_FALSE(SkinPackage::anchorValue(anchors, "empty", 3));
    EXPECT_FALSE(SkinPackage::anchorValue(anchors, "bad", 3));
    EXPECT_FALSE(SkinPackage::anchorValue(anchors, "none", 3));
    EXPECT_FALSE(SkinPackage::anchorValue(std::nullopt, "muzzle", 3));
}

TEST(SkinFrameData, OffsetsBelongToTheirFrameOnly) {
    const SpriteFrameTable offsets{{"2", {4, -6}}, {"3", {1}}, {"x", {1, 1}}};
    using P = std::pair<double, double>;
    EXPECT_EQ(SkinPackage::frameOffsetDelta(offsets, 2, 0.5), P(2, -3));
    EXPECT_EQ(SkinPackage::frameOffsetDelta(offsets, 3, 0.5), P(0, 0));
    EXPECT_EQ(SkinPackage::frameOffsetDelta(offsets, 4, 0.5), P(0, 0));
    EXPECT_EQ(SkinPackage::frameOffsetDelta(std::nullopt, 2, 0.5), P(0, 0));
}

TEST(SkinFrameData, SignaturePickAvoidsTheLastMove) {
    auto fixed = [](int v) { return [v](int) { return v; }; };
    EXPECT_EQ(SkinPackage::pickSignatureAction({"kick"}, QString("kick"), fixed(0)), QStringLiteral("kick"));
    EXPECT_FALSE(SkinPackage::pickSignatureAction({}, std::nullopt, fixed(0)));
    for (int i : {-1, 0, 1, 7}) {
        EXPECT_EQ(SkinPackage::pickSignatureAction({"kick", "punch"}, QString("kick"), fixed(i)), QStringLiteral("punch"));
    }
    EXPECT_EQ(SkinPackage::pickSignatureAction({"kick", "punch"}, std::nullopt, fixed(7)), QStringLiteral("punch"));
    EXPECT_EQ(SkinPackage::pickSignatureAction({"kick", "punch"}, QString("other"), fixed(-1)), QStringLiteral("kick"));
    int poolSize = 0;
    SkinPackage::pickSignatureAction({"kick", "kick"}, QString("kick"), [&](int n) { return poolSize = n, 1; });
    EXPECT_EQ(poolSize, 2);
}
