#include <gtest/gtest.h>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SignatureMotion.h"
#include "Core/Skins/SkinPackage.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

struct SignatureWorld : SkinTestBase {
    WorldHarness h;
    SkinFixture skins;
    World* w = nullptr;
    void SetUp() override {
        SkinTestBase::SetUp();
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        h.placeOnGround();
        w->geometry.mouseLocation = Point(5000, 5000);
    }
    void useSkin(const QByteArray& manifest) {
        const QString name = QStringLiteral("mosse");
        skins.manifest(name, manifest);
        skins.frames(name, QStringLiteral("walk"), 2);
        skins.frames(name, QStringLiteral("salta"), 10);
        skins.frames(name, QStringLiteral("fermo"), 4);
        skins.frames(name, QStringLiteral("Ruota"), 2);
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    void start(const QString& action, double duration, std::optional<double> override = std::nullopt) {
        w->pet.signatureMove = action;
        w->pet.signatureMoveStart = h.clock.now();
        w->pet.signatureMoveDuration = duration;
        w->pet.setState(PetState::idle(IdleAction::lookAround), 0);
        w->beginSignatureMotion(action, override);
    }
    double playToEnd() {
        const double t0 = h.clock.now();
        for (int i = 0; i < 60 * 20 && w->pet.signatureMove; ++i) {
            h.clock.advance(1.0 / 60);
            w->step(1.0 / 60);
        }
        return h.clock.now() - t0;
    }
};

const QByteArray slideManifest = R"({"actions": {
  "salta": {"loop": false, "fps": 10, "motion": {"kind": "displace", "dx": -40, "easing": "linear"}},
  "fermo": {"loop": false, "fps": 4},
  "Ruota": {"fps": 2, "motion": {"kind": "displace", "dx": 5000}},
  "rotto": {"motion": {"kind": "arc", "height": "alto", "fromFrame": 99999999999}}}})";

}  // namespace

TEST_F(SignatureWorld, AMoveWithoutMotionPlaysInPlaceForItsOwnTime) {
    useSkin(slideManifest);
    const double x0 = w->pet.x;
    start(QStringLiteral("fermo"), 1.0);
    EXPECT_FALSE(w->pet.signatureMotion);
    EXPECT_NEAR(playToEnd(), 1.0, 0.02);
    EXPECT_DOUBLE_EQ(w->pet.x, x0);
}

TEST_F(SignatureWorld, ASlideGoesAgainstTheFacing) {
    useSkin(slideManifest);
    for (const bool right : {true, false}) {
        h.placeOnGround();
        w->pet.facingRight = right;
        const double x0 = w->pet.x;
        start(QStringLiteral("salta"), 1.0);
        ASSERT_TRUE(w->pet.signatureMotion);
        playToEnd();
        EXPECT_NEAR(w->pet.x - x0, right ? -40 : 40, 1e-6);
        EXPECT_EQ(w->pet.state, PetState::walk);
    }
}

TEST_F(SignatureWorld, AnOverrideRepeatsWholeCycles) {
    useSkin(slideManifest);
    start(QStringLiteral("salta"), 2.6, 2.6);
    ASSERT_TRUE(w->pet.signatureMotion);
    EXPECT_EQ(w->pet.signatureMotion->cyclesPlanned, 3);
    EXPECT_DOUBLE_EQ(w->pet.signatureMoveDuration, 3.0);
    w->clearSignatureMove();
    start(QStringLiteral("salta"), 0.3, 0.3);
    EXPECT_EQ(w->pet.signatureMotion->cyclesPlanned, 1);
}

TEST_F(SignatureWorld, NoPlanOnACeilingOrWhileHoldingTheLastFrame) {
    useSkin(slideManifest);
    w->pet.orientation = Orientation::ceiling;
    start(QStringLiteral("salta"), 0.7);
    EXPECT_FALSE(w->pet.signatureMotion);
    EXPECT_DOUBLE_EQ(w->pet.signatureMoveDuration, 0.7);
    w->pet.orientation = Orientation::floor;
    w->pet.signatureMoveHoldLast = true;
    w->beginSignatureMotion(QStringLiteral("salta"), std::nullopt);
    EXPECT_FALSE(w->pet.signatureMotion);
}

TEST_F(SignatureWorld, ASlideStopsAtTheMarginAndAMalformedMotionLeavesTheRestOfTheSkin) {
    useSkin(slideManifest);
    start(QStringLiteral("Ruota"), 1.0);
    playToEnd();
    EXPECT_DOUBLE_EQ(w->pet.x, w->geometry.gameBounds.maxX() - 33);
    // The broken action decodes to no travel; the others keep theirs.
    const auto motions = SkinPackage::probeActionMotions(slideManifest);
    ASSERT_TRUE(motions);
    EXPECT_EQ(motions->size(), 4u);
    const auto& broken = motions->at(QStringLiteral("rotto"));
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->isActive());
    EXPECT_FALSE(broken->fromFrame);
}

TEST_F(SignatureWorld, AnArcFlightLandsBackOnTheFloor) {
    useSkin(R"({"actions": {"salta": {"fps": 10, "motion": {"kind": "arc", "height": 120, "reach": 90}}}})");
    const double x0 = w->pet.x, y0 = w->pet.y;
    start(QStringLiteral("salta"), 1.0);
    ASSERT_TRUE(w->pet.signatureMotion);
    EXPECT_FALSE(w->pet.surface);
    double highest = y0;
    while (w->pet.signatureMove) {
        h.clock.advance(1.0 / 60);
        w->step(1.0 / 60);
        highest = std::max(highest, w->pet.y);
    }
    EXPECT_NEAR(highest, y0 + 120, 2);
    EXPECT_NEAR(w->pet.x, x0 + 90, 3);
    EXPECT_DOUBLE_EQ(w->pet.y, y0);
    EXPECT_TRUE(w->pet.surface);
    EXPECT_EQ(w->pet.state, PetState::walk);
}

TEST_F(SignatureWorld, ForcedAnimationsAnswerAndPlay) {
    EXPECT_EQ(w->forceAnim(std::nullopt),
              QStringLiteral("debug: nessuna skin a sprite attiva — imposta skin.active prima di collaudare un'animazione."));
    EXPECT_EQ(w->forceAnim(QStringLiteral("boh")), w->forceAnim(std::nullopt));
    useSkin(R"({"actions": {"salta": {"loop": true}, "Ruota": {"loop": false, "fps": 12}}})");
    EXPECT_EQ(w->forceAnim(QStringLiteral("  ")), QStringLiteral("debug: azioni di 'mosse': fermo, Ruota, salta, walk"));
    EXPECT_EQ(w->forceAnim(QStringLiteral("RUOTA")), QStringLiteral("debug: 🎬 riproduco 'Ruota' (1.0s) su 'mosse'."));
    EXPECT_EQ(w->pet.signatureMove, QStringLiteral("Ruota"));
    EXPECT_TRUE(w->pet.signatureMoveLoop);
    EXPECT_EQ(w->forceAnim(QStringLiteral("salta")), QStringLiteral("debug: 🎬 riproduco 'salta' (6.0s) su 'mosse'."));
    w->pursuit.laserToyOn = true;
    w->pet.setState(PetState::phoenixAscension, 10);
    EXPECT_EQ(w->forceAnim(QStringLiteral("salta")),
              QStringLiteral("debug: il laser è acceso — spegnilo prima di collaudare un'animazione."));
    w->pursuit.laserToyOn = false;
    EXPECT_TRUE(w->forceAnim(QStringLiteral("nuota")).startsWith(QStringLiteral("debug: ascensione in corso")));
    w->pet.setState(PetState::walk, 0);
    EXPECT_EQ(w->forceAnim(QStringLiteral("nuota")),
              QStringLiteral("debug: azione 'nuota' non trovata in 'mosse'. Disponibili: fermo, Ruota, salta, walk"));

    EXPECT_EQ(w->reloadSkinFromDisk(QStringLiteral("MOSSE")), QStringLiteral("debug: 🔄 skin 'mosse' ricaricata da disco."));
    EXPECT_TRUE(w->reloadSkinFromDisk(QStringLiteral("nessuna")).startsWith(
        QStringLiteral("debug: skin 'nessuna' non trovata. Disponibili: ")));
}
