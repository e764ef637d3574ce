#include <cmath>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>

#include "Core/Cameo/CameoCore.h"
#include "Core/Cameo/CameoScheduler.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

TEST(CameoCore, ProgressFramesAndTweaks) {
    CameoFlight f;
    f.duration = 0;
    EXPECT_DOUBLE_EQ(f.progress(), 1);
    f.duration = 6;
    f.elapsed = 3;
    EXPECT_DOUBLE_EQ(f.progress(), 0.5);

    // Hold 1 s, fps 0.5 counted as 1, 4 frames.
    EXPECT_EQ(CameoScheduler::frameIndex(0.9, 1, 0.5, 4), 0);
    EXPECT_EQ(CameoScheduler::frameIndex(3.5, 1, 0.5, 4), 2);
    EXPECT_EQ(CameoScheduler::frameIndex(5.0, 1, 0.5, 4), 0);
    EXPECT_EQ(CameoScheduler::frameIndex(5.0, 1, 0.5, 0), 0);

    const auto popup = CameoScheduler::resolveTweaks(CameoPlayMode::popup, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(popup.scale, 1);
    EXPECT_DOUBLE_EQ(popup.dy, 0);
    EXPECT_DOUBLE_EQ(popup.holdFirst, 1);
    EXPECT_DOUBLE_EQ(
        CameoScheduler::resolveTweaks(CameoPlayMode::cross, std::nullopt, std::nullopt, std::nullopt).holdFirst, 0);
    EXPECT_EQ(CameoModes::fromRaw(QStringLiteral("popup")), CameoPlayMode::popup);
    EXPECT_FALSE(CameoModes::fromRaw(QStringLiteral("Popup")));
}

TEST(CameoCore, DegenerateInputsNeverDivideByZeroOrMisplace) {
    // A visitor taller than the room: the top wins, as on screen the head matters more than the feet.
    EXPECT_DOUBLE_EQ(CameoGeometry::clampAxis(50, 0, 300, 0, 200, 4), -104);
    // A room narrower than its two margins, or bounds that are not numbers yet, leave it alone.
    EXPECT_DOUBLE_EQ(CameoGeometry::clampAxis(3, 10, 10, 0, 6, 4), 3);
    EXPECT_DOUBLE_EQ(CameoGeometry::clampAxis(3, 10, 10, 0, std::nan(""), 4), 3);

    EXPECT_DOUBLE_EQ(CameoScheduler::naturalSceneDuration(0, 4, 0), 4);
    EXPECT_DOUBLE_EQ(CameoScheduler::naturalSceneDuration(0, 0, 0), CameoScheduler::minCrossDuration);
    EXPECT_FALSE(CameoScheduler::pickEventIndex(-2, [](int) { return 0; }));
}

namespace {

struct Cameo : SkinTestBase {
    WorldHarness h{Rect(0, 0, 1000, 900)};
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
    void useSkin(const QString& name, const QByteArray& cameoJson) {
        skins.manifest(name, "{}");
        skins.frames(name, QStringLiteral("walk"), 2);
        if (!cameoJson.isEmpty()) skins.file(name, QStringLiteral("cameo/cameo.json"), cameoJson);
        for (const char* folder : {"vola", "spunta", "sostituisci"})
            for (int i = 0; i < 4; ++i)
                skins.image(name, QStringLiteral("cameo/%1/f_%2.png").arg(QLatin1String(folder)).arg(i),
                            SkinFixture::frameImage(i));
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    void frame(double dt = 1.0 / 60) {
        h.clock.advance(dt);
        w->step(dt);
    }
};

const QByteArray threeClips = R"([
  {"mode": "cross", "name": "la cometa", "folder": "vola", "fps": 8},
  {"mode": "popup", "name": "il gufo", "folder": "spunta", "fps": 4},
  {"mode": "replace", "name": "il doppio", "folder": "sostituisci", "fps": 4}])";

}  // namespace

TEST_F(Cameo, TheFirstVisitComesAfterTwoToFiveHoursAndTheNextAnHourAfterItEnds) {
    useSkin(QStringLiteral("visite"), R"([{"mode": "cross", "name": "la cometa", "folder": "vola"}])");
    double firstAt = -1;
    for (int i = 0; i < 6 * 3600 && firstAt < 0; ++i) {
        w->updateCameo(1.0);
        if (w->cameo.flight) firstAt = w->cameoClock.cameoClock;
    }
    ASSERT_GE(firstAt, 7200);
    EXPECT_LE(firstAt, 18001);
    const QStringList logged = h.log->texts(QStringLiteral("cameo"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().startsWith(QStringLiteral("la cometa in volo (")));
    while (w->cameo.flight) w->updateCameo(0.5);
    EXPECT_TRUE(h.log->texts(QStringLiteral("cameo")).back().endsWith(QStringLiteral("sparita/o, fine volo")));
    const double ended = w->cameo.lastEndedAt;
    double nextAt = -1;
    for (int i = 0; i < 6 * 3600 && nextAt < 0; ++i) {
        w->updateCameo(1.0);
        if (w->cameo.flight) nextAt = w->cameoClock.cameoClock;
    }
    EXPECT_GE(nextAt - ended, 3600);
}

TEST_F(Cameo, ACrossingFliesFromBeyondOneEdgeToBeyondTheOther) {
    useSkin(QStringLiteral("visite"), threeClips);
    ASSERT_TRUE(w->beginCameoFlight(0));
    CameoFlight& f = *w->cameo.flight;
    f.direction = CameoDirection::leftToRight;
    f.elapsed = 0;
    EXPECT_DOUBLE_EQ(w->cameoCurrentFrame()->x, -160);
    f.elapsed = f.duration / 2;
    EXPECT_DOUBLE_EQ(w->cameoCurrentFrame()->x, 500);
    f.elapsed = f.duration;
    EXPECT_DOUBLE_EQ(w->cameoCurrentFrame()->x, 1160);
    EXPECT_GE(f.y, 600);
    EXPECT_LE(f.y, 900 * 0.92);
}

TEST_F(Cameo, APopupStandsBesideThePetFacingIt) {
    useSkin(QStringLiteral("visite"), threeClips);
    w->pet.facingRight = false;
    EXPECT_EQ(w->forceCameo(CameoPlayMode::popup), QStringLiteral("debug: 🚀 il gufo in volo — spunta vicino a te."));
    const auto at = w->cameoCurrentFrame();
    ASSERT_TRUE(at);
    EXPECT_DOUBLE_EQ(at->x, w->pet.x - 70);
    EXPECT_TRUE(at->facingRight);
    // Hold 1 s plus 4 frames at 4 fps.
    EXPECT_DOUBLE_EQ(w->cameo.flight->duration, 2.0);
    EXPECT_EQ(w->forceCameo(std::nullopt), QStringLiteral("debug: il gufo è già in volo — aspetta che sparisca."));
}

TEST_F(Cameo, AChaseOrAMoveEndsAReplaceAtOnceAndABusyPetRefusesIt) {
    useSkin(QStringLiteral("visite"), threeClips);
    w->pet.setState(PetState::eat, 10);
    EXPECT_TRUE(w->forceCameo(CameoPlayMode::replace).startsWith(QStringLiteral("debug: 🕷️ replace non parte ora")));
    EXPECT_FALSE(w->cameo.flight);
    w->pet.setState(PetState::walk, 0);
    EXPECT_TRUE(w->forceCameo(CameoPlayMode::replace).startsWith(QStringLiteral("debug: 🚀 il doppio")));
    w->pet.signatureMove = QStringLiteral("walk");
    w->updateCameo(1.0 / 60);
    EXPECT_FALSE(w->cameo.flight);
    EXPECT_TRUE(h.log->texts(QStringLiteral("cameo")).back().endsWith(
        QStringLiteral("interrotta con grazia (caccia/laser/ascensione)")));
}

TEST_F(Cameo, DebugRepliesForSkinsWithoutTheAskedClip) {
    EXPECT_EQ(w->forceCameo(std::nullopt),
              QStringLiteral("debug: la skin 'procedurale' non ha un cameo (nessuna cartella cameo/, e non è zevevodo) "
                             "— niente da mostrare."));
    useSkin(QStringLiteral("visite"), R"([{"mode": "cross", "folder": "vola"}])");
    EXPECT_EQ(w->forceCameo(CameoPlayMode::popup),
              QStringLiteral("debug: la skin 'visite' non ha un cameo in modalità popup (spunta vicino, fermo) — niente "
                             "da mostrare."));
}

TEST_F(Cameo, ADueVisitWaitsWhilePinnedOrPlayingAndComesOnceBothEnd) {
    useSkin(QStringLiteral("visite"), R"([{"mode": "cross", "name": "la cometa", "folder": "vola"}])");
    w->cameo.nextRollAt = 0;
    w->game.gameModeActive = true;
    w->updateCameo(1.0 / 60);
    EXPECT_FALSE(w->cameo.flight);
    w->game.gameModeActive = false;
    h.home.defaults().setBool(QString::fromLatin1(PetSpaceStore::pinnedKey), true);
    w->updateCameo(1.0 / 60);
    EXPECT_FALSE(w->cameo.flight);
    h.home.defaults().setBool(QString::fromLatin1(PetSpaceStore::pinnedKey), false);
    w->updateCameo(1.0 / 60);
    ASSERT_TRUE(w->cameo.flight);
    EXPECT_EQ(w->cameo.flight->mode, CameoPlayMode::cross);
}

TEST_F(Cameo, TheLaserEndsAStandInButLeavesAPopupAlone) {
    useSkin(QStringLiteral("visite"), threeClips);
    w->pet.setState(PetState::walk, 0);
    ASSERT_TRUE(w->beginCameoFlight(2));
    w->pursuit.laserToyOn = true;
    w->updateCameo(1.0 / 60);
    EXPECT_FALSE(w->cameo.flight);
    EXPECT_TRUE(h.log->texts(QStringLiteral("cameo")).back().endsWith(QStringLiteral("interrotta con grazia (caccia/laser/ascensione)")));
    // A stand-in does not even start while the laser plays; a popup does, and plays to its end.
    EXPECT_FALSE(w->beginCameoFlight(2));
    ASSERT_TRUE(w->beginCameoFlight(1));
    w->updateCameo(1.0);
    ASSERT_TRUE(w->cameo.flight);
    w->updateCameo(1.5);
    EXPECT_FALSE(w->cameo.flight);
    EXPECT_TRUE(h.log->texts(QStringLiteral("cameo")).back().endsWith(QStringLiteral("fine volo")));
}

TEST_F(Cameo, APipeInPlaceOfTheDescriptionReadsAsNoDescription) {
    // Reading the pipe must not hold the pet: the skin plays as a skin with no description does.
    useSkin(QStringLiteral("senza"), {});
    const bool withoutDescription = w->beginCameoFlight(0);
    w->cameo.flight.reset();
    useSkin(QStringLiteral("tubo"), {});
    const QString pipe = skins.package(QStringLiteral("tubo")) + QStringLiteral("/cameo/cameo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    SkinPackage::invalidateCache(QStringLiteral("tubo"));
    EXPECT_EQ(w->beginCameoFlight(0), withoutDescription);
    EXPECT_EQ(w->cameo.flight.has_value(), withoutDescription);
}
