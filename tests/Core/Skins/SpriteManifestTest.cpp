#include <gtest/gtest.h>

#include "Core/Skins/CameoDescription.h"
#include "Core/Skins/NaturalOrder.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/Skins/SpriteManifest.h"

namespace {

std::optional<SpriteManifest> decodeManifest(const char* text) { return SpriteManifest::decode(QByteArray(text)); }

}  // namespace

TEST(NaturalOrder, NumbersByValueLettersWithoutCase) {
    QStringList names{"walk_10.png", "walk_2.png", "Walk_1.PNG", "a-b", "a_b", "b", "A", "x02", "x2", "x1"};
    NaturalOrder::sort(names);
    EXPECT_EQ(names, (QStringList{"A", "a-b", "a_b", "b", "Walk_1.PNG", "walk_2.png", "walk_10.png", "x1", "x02", "x2"}));
}

// A present value of the wrong JSON type anywhere outside motion/frameOffsets/anchors makes the
// whole manifest unreadable, so the skin falls back to its defaults.
TEST(SpriteManifest, WrongTypesMakeTheManifestUnreadable) {
    const char* unreadable[] = {
        "[1, 2]",
        "{not json",
        R"({"actions": {"idle": {"fps": "6"}}})",
        R"({"actions": {"idle": {"loop": 1}}})",
        R"({"actions": {"idle": {"n_frames": "8"}}})",
        R"({"actions": {"idle": {"loop_from": 1.5}}})",
        R"({"actions": {"idle": {"swingLoopFrames": [1, "2"]}}})",
        R"({"actions": {"idle": 3}})",
        R"({"canvas": {"w": 64.5}})",
        R"({"canvas": {"char_w": "wide"}})",
        R"({"canvas": []})",
        R"({"facing_default": 1})",
        R"({"beta": "no"})",
        R"({"chases_mouse": 1})",
        R"({"tuning": {"scale": "big"}})",
        R"({"signature": {"action": [], "label": "Mossa"}})",
        R"({"signature": {"action": "kick"}})",
        R"({"signature": {"action": "kick", "label": "Calcio", "fireFrame": "3"}})",
        R"({"signature": {"action": 7, "label": "Calcio"}})",
    };
    for (const char* text : unreadable) EXPECT_FALSE(decodeManifest(text)) << text;

    // Null counts as absent; unknown keys are ignored; a whole-number float is an integer.
    const auto m = decodeManifest(R"({"canvas": {"w": 64.0, "h": null}, "beta": null, "whatever": [1], "actions": {}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->canvas->w, 64);
    EXPECT_FALSE(m->canvas->h);
    EXPECT_FALSE(m->beta);
}

TEST(SpriteManifest, SignatureActionIsAStringOrAList) {
    auto one = decodeManifest(R"({"signature": {"action": "kick", "label": "Calcio", "ball": "b.png", "fireFrame": 2}})");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->signature->actions, QStringList{"kick"});
    EXPECT_EQ(one->signature->ball, QStringLiteral("b.png"));
    EXPECT_EQ(one->signature->fireFrame, 2);
    auto two = decodeManifest(R"({"signature": {"action": ["kick", "punch"], "label": "Mossa"}})");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->signature->actions, (QStringList{"kick", "punch"}));
}

// motion, frameOffsets and anchors never break the manifest: a bad value only loses itself.
TEST(SpriteManifest, MotionOffsetsAndAnchorsDegradeOnTheirOwn) {
    const auto m = decodeManifest(R"({
      "swingStyle": "Ladder",
      "actions": {
        "a": {"motion": 42, "fps": 12},
        "b": {"motion": "boh"},
        "c": {"motion": {"kind": "DISPLACE", "dx": -40, "easing": "Linear", "duration": 0}},
        "d": {"motion": [{"kind": "arc", "height": 120, "reach": -60, "apexFrame": 3}, {"kind": "teleport"}]},
        "e": {"motion": [], "frameOffsets": "x", "anchors": 5},
        "f": {"motion": [{"kind": "arc"}, 3], "frameOffsets": {"0": [1], "x": [1, 2], "2": [4, -6]},
              "anchors": {"muzzle": {"0": [10, 20]}, "bad": "no"}},
        "g": {"frameOffsets": {"1": [1, "2"]}, "anchors": {"m": {"0": [1, 2]}}},
        "h": {"motion": {"kind": "displace", "dx": 5, "apexFrame": 99999999999999999999,
                         "fromFrame": -99999999999, "toFrame": 2.0, "dy": null, "ignota": {}}}
      }})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->action("a")->fps, 12.0);
    EXPECT_FALSE(m->action("a")->motionSegments);
    EXPECT_FALSE(m->action("b")->motionSegments);

    const auto& c = *m->action("c");
    ASSERT_TRUE(c.motionSegments);
    ASSERT_EQ(c.motionSegments->size(), 1u);
    EXPECT_FALSE(c.motionIsList);
    EXPECT_EQ(c.motionSegments->front().kind, SpriteMotion::Kind::displace);
    EXPECT_EQ(c.motionSegments->front().dx, -40);
    EXPECT_EQ(c.motionSegments->front().easing, SpriteMotion::Easing::easeOutQuad);
    EXPECT_TRUE(c.motionSegments->front().duration.isAuto());
    EXPECT_TRUE(c.motionSegments->front().isActive());

    const auto& d = *m->action("d");
    ASSERT_EQ(d.motionSegments->size(), 2u);
    EXPECT_TRUE(d.motionIsList);
    EXPECT_EQ(d.motionSegments->at(0).apexFrame, 3);
    EXPECT_EQ(d.motionSegments->at(0).reach, -60);
    EXPECT_EQ(d.motionSegments->at(1).kind, SpriteMotion::Kind::none);

    EXPECT_TRUE(m->action("e")->motionIsList);
    EXPECT_TRUE(m->action("e")->motionSegments->empty());
    EXPECT_FALSE(m->action("e")->frameOffsets);
    EXPECT_FALSE(m->action("e")->anchors);

    // A list holding a non-object is tried as one object, which it is not: no motion.
    EXPECT_FALSE(m->action("f")->motionSegments);
    EXPECT_FALSE(m->action("f")->motionIsList);
    ASSERT_TRUE(m->action("f")->frameOffsets);
    EXPECT_EQ(m->action("f")->frameOffsets->size(), 3u);
    EXPECT_FALSE(m->action("f")->anchors);  // one anchor that is not an object of lists

    // Frame numbers out of any frame's reach are dropped rather than wrapped.
    const auto& h = *m->action("h");
    ASSERT_TRUE(h.motionSegments);
    EXPECT_EQ(h.motionSegments->front().dx, 5);
    EXPECT_EQ(h.motionSegments->front().dy, 0);
    EXPECT_FALSE(h.motionSegments->front().apexFrame);
    EXPECT_FALSE(h.motionSegments->front().fromFrame);
    EXPECT_EQ(h.motionSegments->front().toFrame, 2);
    EXPECT_FALSE(m->action("g")->frameOffsets);
    EXPECT_TRUE(m->action("g")->anchors);
}

TEST(SpriteManifest, ProbesSeeRawValues) {
    const QByteArray text = R"({"swingStyle": "Ladder", "carriedStyle": "Pendulum",
      "actions": {"hop": {"motion": [{"kind": "arc", "height": 5}, {"kind": "displace", "dx": 3}]},
                  "kick": {"motion": {"kind": "displace", "dx": 220, "duration": 0.35}, "frameOffsets": {"2": [4, -6]}},
                  "idle": {}}})";
    const auto styles = SkinPackage::probeSkinStyles(text);
    ASSERT_TRUE(styles);
    EXPECT_EQ(styles->swing, QStringLiteral("Ladder"));
    EXPECT_EQ(styles->carried, QStringLiteral("Pendulum"));
    EXPECT_FALSE(styles->jump);

    const auto motions = SkinPackage::probeActionMotions(text);
    EXPECT_EQ(motions->at("kick")->duration.seconds, 0.35);
    EXPECT_EQ(motions->at("hop")->kind, SpriteMotion::Kind::arc);
    EXPECT_FALSE(motions->at("idle"));
    const auto counts = SkinPackage::probeActionMotionList(text);
    EXPECT_EQ(counts->at("hop"), std::make_pair(2, true));
    EXPECT_EQ(counts->at("kick"), std::make_pair(1, false));
    EXPECT_EQ(counts->at("idle"), std::make_pair(0, false));
    const auto offsets = SkinPackage::probeActionFrameOffsets(text);
    EXPECT_TRUE(offsets->at("kick"));
    EXPECT_FALSE(offsets->at("idle"));

    EXPECT_TRUE(SkinPackage::probeActionMotions("{}")->empty());
    EXPECT_FALSE(SkinPackage::probeSkinStyles(R"({"beta": 3})"));
}

TEST(CameoDescription, ListAndSingleObjectForms) {
    const auto events = CameoDescription::decodeEvents(
        R"([{"mode": "POPUP", "fps": 0.5}, {"mode": "sideways", "holdFirst": 2}, {"mode": "replace"}])");
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ(events->at(0).playMode(), QStringLiteral("popup"));
    EXPECT_EQ(events->at(0).effectiveHoldFirst(), 1.0);
    EXPECT_EQ(events->at(0).effectiveFps(), 1.0);
    EXPECT_EQ(events->at(1).playMode(), QStringLiteral("cross"));
    EXPECT_EQ(events->at(1).effectiveHoldFirst(), 2.0);
    EXPECT_EQ(events->at(2).effectiveHoldFirst(), 0.0);
    EXPECT_EQ(events->at(2).effectiveFps(), 6.0);

    EXPECT_TRUE(CameoDescription::decodeEvents("[]")->empty());
    EXPECT_FALSE(CameoDescription::decodeEvents(R"([{"fps": "fast"}])"));
    EXPECT_FALSE(CameoDescription::decodeEvents(R"({"fps": 3})"));
    const auto meta = CameoDescription::decodeMeta(R"({"fps": 3, "name": "Gufo"})");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->name, QStringLiteral("Gufo"));
    EXPECT_FALSE(CameoDescription::decodeMeta(R"({"fps": "3"})"));
    EXPECT_FALSE(CameoDescription::decodeMeta("[]"));
}
