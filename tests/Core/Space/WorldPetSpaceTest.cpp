/*
 * Runs a whole world with faked surroundings to check where the pet may live: choosing a zone,
 * cutting window walls to it, coming back from outside, pinning the pet to a point, and placing
 * its hiding door. Requests come either as direct calls or as chat sentences, and both end in the
 * same state: the play area, the stored settings, the pet's bubble and the log. The default screen
 * is 1440 × 900 with y growing upward. Each test builds its own harness, so settings and logs
 * start afresh.
 */
#include <gtest/gtest.h>

#include "Core/Space/PetSpaceStore.h"
#include "Core/Space/PetZone.h"
#include "support/WorldFakes.h"

namespace {

// A fresh pet (xp 0) has a body radius of 16; xp 10 gives 20.
constexpr double freshRadius = 16;

void standOnGround(World& w, double x) {
    w.pet.state = PetState::walk;
    w.pet.x = x;
    w.pet.y = w.geometry.gameBounds.minY();
    w.pet.surface = Surface{w.geometry.gameBounds.minY(), w.geometry.gameBounds.minX(), w.geometry.gameBounds.maxX()};
}

struct WallRow {
    const char* name;
    Rect window;
    std::vector<Wall> want;
};

// The order of the walls counts: left comes before right. The sizes are asserted first because the
// loop indexes the expected list by the length of the actual one.
void expectWalls(const World& w, const WallRow& row) {
    const auto got = w.zoneClipWalls(row.window);
    ASSERT_EQ(got.size(), row.want.size()) << row.name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, row.want[i].x) << row.name;
        EXPECT_EQ(got[i].yMin, row.want[i].yMin) << row.name;
        EXPECT_EQ(got[i].yMax, row.want[i].yMax) << row.name;
        EXPECT_EQ(got[i].side, row.want[i].side) << row.name;
    }
}

}  // namespace

TEST(WorldPetSpace, ZoneIsAppliedRefusedOrKeptAsItIs) {
    WorldHarness h;
    World& w = h.world();
    auto& d = h.home.defaults();

    // One cell is a sixth of the screen each way, 1440 / 6 = 240 by 900 / 6 = 150, below the
    // minimum of 250 per side.
    auto small = w.applyZone({35}, false);
    EXPECT_EQ(small.kind, World::ZoneChange::Kind::tooSmall);
    EXPECT_EQ(small.width, 240);
    EXPECT_EQ(small.height, 150);
    // A refused zone must leave both the settings and the area in force untouched.
    EXPECT_FALSE(d.contains("space.zoneCells"));
    EXPECT_EQ(w.geometry.gameBounds, Rect(0, 0, 1440, 900));

    auto corner = w.applyZone(PetZone::bottomRightCorner(), false);
    EXPECT_EQ(corner.kind, World::ZoneChange::Kind::applied);
    EXPECT_EQ(corner.description, "l'angolo in basso a destra");
    // Two columns by two rows make 480 × 300, and the left edge is at 1440 - 480 = 960.
    EXPECT_EQ(w.geometry.gameBounds, Rect(960, 0, 480, 300));
    EXPECT_EQ(PetSpaceStore::zoneCells(d), PetZone::bottomRightCorner());
    EXPECT_EQ(h.log->texts("pet-zone"), QStringList{"l'angolo in basso a destra → 480×300"});
    EXPECT_TRUE(w.zoneIsRestricted());

    EXPECT_EQ(w.applyZone(PetZone::bottomRightCorner(), false).kind, World::ZoneChange::Kind::unchanged);
    EXPECT_EQ(h.log->texts("pet-zone").size(), 1) << "re-applying the zone in force logs nothing";

    // No valid cell means the whole screen again: the keys go away.
    for (const std::set<int>& cells : {std::set<int>{}, std::set<int>{36, -1}}) {
        // Restricts the pet again for each round, so that going back to the whole screen is a real
        // change and gives "applied", not "unchanged".
        w.applyZone(PetZone::bottomRightCorner(), false);
        auto whole = w.applyZone(cells, false);
        EXPECT_EQ(whole.kind, World::ZoneChange::Kind::applied);
        EXPECT_EQ(whole.description, "tutto lo schermo");
        EXPECT_EQ(w.geometry.gameBounds, w.geometry.fullBounds);
        EXPECT_FALSE(d.contains("space.zoneCells"));
        EXPECT_FALSE(w.zoneIsRestricted());
    }
}

TEST(WorldPetSpace, ApplyingAZoneTellsTheSettingsOnlyWhenAsked) {
    WorldHarness h;
    World& w = h.world();
    int notified = 0;
    // A lambda connected without a context object runs directly inside the emit, so the counter is
    // up to date as soon as applyZone returns.
    QObject::connect(&w, &World::spaceSettingsChanged, [&] { ++notified; });
    w.applyZone(PetZone::leftHalf(), false);
    EXPECT_EQ(notified, 0);
    w.applyZone(PetZone::rightHalf(), true);
    EXPECT_EQ(notified, 1);
}

TEST(WorldPetSpace, WallsAreCutToTheZone) {
    WorldHarness h;
    World& w = h.world();
    expectWalls(w, {"no zone: both full sides", Rect(100, 200, 300, 400),
                    {Wall{100, 200, 600, WallSide::left}, Wall{400, 200, 600, WallSide::right}}});

    ASSERT_EQ(w.applyZone(PetZone::leftHalf(), false).kind, World::ZoneChange::Kind::applied);
    ASSERT_EQ(w.geometry.gameBounds, Rect(0, 0, 720, 900));
    // The zone spans x 0 to 720 and y 0 to 900. In the first row the window's right side, at 600 +
    // 400 = 1000, lies outside and gives no wall, and the left one is cut from 1100 to 900. A
    // window starting at 881 overlaps the zone by 19 points and is ignored; at 880 it overlaps by
    // 20 and counts.
    const WallRow rows[] = {
        {"only the side inside the zone, cut to its top", Rect(600, 800, 400, 300), {Wall{600, 800, 900, WallSide::left}}},
        {"a window outside the zone's span", Rect(800, 100, 300, 300), {}},
        {"19 points of overlap", Rect(100, 881, 300, 300), {}},
        {"20 points of overlap", Rect(100, 880, 300, 300),
         {Wall{100, 880, 900, WallSide::left}, Wall{400, 880, 900, WallSide::right}}},
        {"a side on the zone's edge is no wall", Rect(0, 100, 720, 300), {}},
    };
    for (const auto& row : rows) expectWalls(w, row);
}

TEST(WorldPetSpace, AStrayPetIsShownTheWayBack) {
    WorldHarness h;
    // The save has to be in place before the world is first asked for; the radius check below
    // proves that it was loaded.
    h.stats->saved = PetStats(QDateTime(QDate(2024, 4, 1), QTime(8, 0), Qt::UTC));
    h.stats->saved->xp = 10;  // radius 20
    World& w = h.world();
    ASSERT_EQ(w.petBodyRadius(), 20);

    w.pet.x = 5;
    EXPECT_FALSE(w.zoneReturnDirection()) << "no zone, no way back";

    w.applyZone(PetZone::leftHalf(), false);
    // With radius 20 the pet's centre belongs between 20 and 720 - 20 = 700, with half a point of
    // tolerance: 19.6 is accepted and 19.4 sends it right (1), 700.4 is accepted and 700.6 sends
    // it left (-1).
    const struct {
        double x;
        std::optional<double> want;
    } rows[] = {{19.4, 1.0}, {19.6, std::nullopt}, {20, std::nullopt}, {700, std::nullopt},
                {700.4, std::nullopt}, {700.6, -1.0}, {1200, -1.0}};
    for (const auto& row : rows) {
        w.pet.x = row.x;
        EXPECT_EQ(w.zoneReturnDirection(), row.want) << row.x;
    }
}

TEST(WorldPetSpace, APetInTheAirBouncesOffTheSidesOfItsArea) {
    WorldHarness h;
    World& w = h.world();
    const double r = w.petBodyRadius();

    // Five points too far left: the pet is put back so that its body touches the edge, and its
    // speed is turned round and cut to 40 percent, from -100 to 40.
    w.pet.x = r - 5;
    w.pet.vx = -100;
    w.bounceOffSideWalls();
    EXPECT_EQ(w.pet.x, r);
    EXPECT_DOUBLE_EQ(w.pet.vx, 40);

    w.pet.x = 1440 - r + 3;
    w.pet.vx = 50;
    w.bounceOffSideWalls();
    EXPECT_EQ(w.pet.x, 1440 - r);
    EXPECT_DOUBLE_EQ(w.pet.vx, -20);

    // Inside a zone it bounces off the zone's sides; on the way back in, off the screen's.
    w.applyZone(PetZone::leftHalf(), false);
    // Only 0.3 points past the limit, within the half point of tolerance, so the pet still counts
    // as inside and the zone's side stops it.
    w.pet.x = 720 - r + 0.3;
    w.pet.vx = 80;
    w.bounceOffSideWalls();
    EXPECT_EQ(w.pet.x, 720 - r);
    EXPECT_DOUBLE_EQ(w.pet.vx, -32);
    // Far outside the zone. If the zone's side applied here, the pet would jump from 1000 to 720 -
    // r in a single step instead of walking or flying back.
    w.pet.x = 1000;
    w.pet.vx = 80;
    w.bounceOffSideWalls();
    EXPECT_EQ(w.pet.x, 1000) << "outside its zone the pet may still cross the screen";
}

TEST(WorldPetSpace, PinningKeepsThePointAndDropsAClimber) {
    struct Row {
        const char* name;
        PetState state;
        bool drops;
    };
    for (const Row& row : {Row{"swinging", PetState::swinging, true}, Row{"climbing", PetState::climb(true), true},
                           Row{"hiding", PetState::hiding, true}, Row{"walking", PetState::walk, false}}) {
        WorldHarness h;
        World& w = h.world();
        // The fractions show that the stored point keeps its exact value while the log line drops
        // them: 712.8 is logged as 712.
        w.pet.x = 712.8;
        w.pet.y = 0.4;
        w.pet.state = row.state;
        w.pet.stateTimer = 3;
        w.pet.vx = 30;
        // Wall and surface are set for every row, whatever the state, so that the checks can tell
        // whether pinning cleared them.
        w.pet.wall = Wall{700, 0, 400, WallSide::left};
        w.pet.surface = Surface{0, 0, 1440};
        w.pet.bubble.reset();
        // With no bubble showing, the first text appears at once and the second waits in the
        // queue, so both places have something to lose.
        w.pet.showBubble("prima", 5);
        w.pet.showBubble("dopo", 5);

        w.pinHere("ui", true);
        auto& d = h.home.defaults();
        EXPECT_TRUE(d.boolValue("space.pinned")) << row.name;
        EXPECT_EQ(PetSpaceStore::pinPoint(d), Point(712.8, 0.4)) << row.name;
        EXPECT_EQ(h.log->texts("pet-pin"), QStringList{"ON da ui a (712,0)"}) << row.name;
        // A pet that hangs or hides has no floor under it, so it is let go: it falls with no wall,
        // surface or sideways speed left from before.
        if (row.drops) {
            EXPECT_EQ(w.pet.state, PetState::fall) << row.name;
            EXPECT_FALSE(w.pet.wall) << row.name;
            EXPECT_FALSE(w.pet.surface) << row.name;
            EXPECT_EQ(w.pet.vx, 0) << row.name;
            EXPECT_EQ(w.pet.stateTimer, 0) << row.name;
            // The old lines went; only the confirmation is shown.
            ASSERT_TRUE(w.pet.bubble) << row.name;
            EXPECT_EQ(w.pet.bubble->text, "📌 ok, resto qui.") << row.name;
            EXPECT_TRUE(w.pet.bubbleQueue.empty()) << row.name;
        } else {
            // A walking pet is not disturbed: it keeps its speed, its wall and the line it was
            // saying, and the confirmation does not push that line away.
            EXPECT_EQ(w.pet.state, PetState::walk) << row.name;
            EXPECT_TRUE(w.pet.wall) << row.name;
            EXPECT_EQ(w.pet.vx, 30) << row.name;
            EXPECT_EQ(w.pet.bubble->text, "prima") << row.name;
        }
    }
}

TEST(WorldPetSpace, PinAndUnpinConfirmationsAndTheirKeys) {
    WorldHarness h;
    World& w = h.world();
    auto& d = h.home.defaults();
    // Emptied before each step, since a confirmation does not replace a line already on show and
    // the check would read the older text.
    w.pet.bubble.reset();
    w.pinHere("drop-alt", true);
    // The text depends on where the request came from: this source has its own line, unlike "ui"
    // in the test above.
    EXPECT_EQ(w.pet.bubble->text, "📌 e piantato. spero fosse un bel posto.");
    EXPECT_EQ(w.pet.bubble->duration, 2.6);

    w.pet.bubble.reset();
    w.unpin("ui", true);
    EXPECT_FALSE(d.boolValue("space.pinned"));
    // The coordinates are removed as well, so no old point can be read back after unpinning.
    EXPECT_FALSE(d.contains("space.pinX"));
    EXPECT_FALSE(d.contains("space.pinY"));
    EXPECT_EQ(w.pet.bubble->text, "📌 libero. era ora.");
    EXPECT_EQ(h.log->texts("pet-pin").last(), "OFF da ui");

    w.pet.bubble.reset();
    w.pinHere("chat", false);
    EXPECT_FALSE(w.pet.bubble) << "the chat intents speak for themselves";
}

TEST(WorldPetSpace, ThePinAnchorFollowsTheRestingPetEveryTwoSeconds) {
    WorldHarness h;
    World& w = h.world();
    auto& d = h.home.defaults();
    w.pet.state = PetState::idle(IdleAction::sit);
    w.pet.x = 300;
    w.pet.y = 0;
    w.pinHere("ui", false);
    // The counter changes when the settings are written, so an equal value later shows that not
    // even the same point was saved again.
    const quint64 before = d.generation();

    // 300 steps of 1/60 s make 5 s, more than two full save periods.
    for (int i = 0; i < 300; ++i) w.updatePinAnchor(1.0 / 60);
    EXPECT_EQ(d.generation(), before) << "a pet that stays still never rewrites its anchor";

    w.pet.x = 300.9;
    for (int i = 0; i < 300; ++i) w.updatePinAnchor(1.0 / 60);
    EXPECT_EQ(PetSpaceStore::pinPoint(d)->x, 300) << "less than a point is no move";

    w.pet.x = 301;
    // The loops above leave some time on the counter. From zero, 1.9 s is too early and the next
    // 0.1 s completes the 2 s.
    w.geometry.pinSaveAccum = 0;
    w.updatePinAnchor(1.9);
    EXPECT_EQ(PetSpaceStore::pinPoint(d)->x, 300);
    w.updatePinAnchor(0.1);
    EXPECT_EQ(PetSpaceStore::pinPoint(d)->x, 301);

    // A carried pet keeps resetting the count.
    w.pet.x = 500;
    w.updatePinAnchor(1.5);
    w.pet.state = PetState::carried;
    w.updatePinAnchor(0.1);
    EXPECT_EQ(w.geometry.pinSaveAccum, 0);
    w.pet.state = PetState::walk;
    // Without the reset this would make 1.5 + 1.5 = 3 s and save at once; counted from zero, the
    // anchor is saved only after another 0.5 s.
    w.updatePinAnchor(1.5);
    EXPECT_EQ(PetSpaceStore::pinPoint(d)->x, 301);
    w.updatePinAnchor(0.5);
    EXPECT_EQ(PetSpaceStore::pinPoint(d)->x, 500);

    // Unpinned: nothing is written at all.
    w.unpin("ui", false);
    w.pet.x = 900;
    // Well over 2 s and far from the old point, so only the missing pin can hold the write back.
    w.updatePinAnchor(5);
    EXPECT_FALSE(PetSpaceStore::pinPoint(d));
}

TEST(WorldPetSpace, PinIntentsAnswerAndRecordTheExchange) {
    struct Row {
        const char* name;
        bool pinnedBefore;
        // The pin and unpin handlers have the same signature, so a single loop can drive both
        // through a member pointer.
        void (World::*handler)(const QString&);
        const char* message;
        const char* reply;
        double duration;
        bool pinnedAfter;
    };
    // Both requests are tried with and without a pin. One that changes nothing gets its own reply,
    // shown for 6 s instead of 7, and leaves the pin as it was.
    const Row rows[] = {
        {"pin", false, &World::pinFromIntent, "stai fermo", "va bene. radici. avvisami quando posso tornare a vivere.",
         7, true},
        {"pin again", true, &World::pinFromIntent, "stai fermo",
         "sono già fermo da un po'. non te n'eri accorto, vero.", 6, true},
        {"unpin", true, &World::unpinFromIntent, "liberati", "finalmente. mi si erano addormentate le gambe.", 7,
         false},
        {"unpin again", false, &World::unpinFromIntent, "liberati",
         "non ero inchiodato. mi muovo poco di mio, è un'altra cosa.", 6, false},
    };
    for (const Row& row : rows) {
        WorldHarness h;
        World& w = h.world();
        if (row.pinnedBefore) w.pinHere("ui", false);
        // Preparing the pin writes to the same log, and the chat may already hold messages; both
        // are emptied so that only this exchange is checked.
        h.log->events.clear();
        w.memory.chat.clear();
        (w.*row.handler)(QString::fromUtf8(row.message));

        EXPECT_EQ(h.home.defaults().boolValue("space.pinned"), row.pinnedAfter) << row.name;
        ASSERT_TRUE(w.pet.bubble) << row.name;
        EXPECT_EQ(w.pet.bubble->text, QString::fromUtf8(row.reply)) << row.name;
        EXPECT_EQ(w.pet.bubble->duration, row.duration) << row.name;
        EXPECT_EQ(h.voice->spoken, QStringList{QString::fromUtf8(row.reply)}) << row.name;
        // The exchange is stored as a pair, the user's message first and the reply after it; the
        // size is asserted before either is indexed.
        ASSERT_EQ(w.memory.chat.size(), 2u) << row.name;
        EXPECT_TRUE(w.memory.chat[0].isUser);
        EXPECT_EQ(w.memory.chat[0].text, QString::fromUtf8(row.message));
        EXPECT_FALSE(w.memory.chat[1].isUser);
        EXPECT_EQ(w.memory.chat[1].source, "zero");
        const QString q = QStringLiteral("q: \"") + QString::fromUtf8(row.message) + QStringLiteral("\" → ") +
                          QString::fromUtf8(row.reply);
        // Looks for the line among the others, because the change of the pin itself can add its
        // own entry under the same event name.
        EXPECT_TRUE(h.log->texts("pet-pin").contains(q)) << row.name;
    }
}

TEST(WorldPetSpace, ZoneIntentRepliesByWhatHappened) {
    WorldHarness h;
    World& w = h.world();
    // An empty string stands for "no bubble", so a missing reply fails the comparison instead of
    // dereferencing nothing.
    auto said = [&] { return w.pet.bubble ? w.pet.bubble->text : QString(); };

    // The steps build on each other: each reply depends on the zone left by the one before, and
    // here none has been set yet.
    w.setZoneFromIntent("usa tutto lo schermo");
    EXPECT_EQ(said(), "ce l'ho già tutto. più di tutto non si può.");

    w.setZoneFromIntent("resta in basso a destra");
    EXPECT_EQ(said(), "ok: da adesso vivo solo in l'angolo in basso a destra. sempre meglio di un monolocale.");
    EXPECT_EQ(w.pet.bubble->duration, 8);
    EXPECT_EQ(w.geometry.gameBounds, Rect(960, 0, 480, 300));

    // No time passes between the steps, so the 8 s reply is still up; the new one has to take its
    // place and not wait in the queue.
    w.setZoneFromIntent("resta in basso a destra");
    EXPECT_EQ(said(), "ci sono già, in l'angolo in basso a destra. guarda con più attenzione.");

    // No zone can be read from this sentence, so the pet asks which one is meant and the zone in
    // force stays.
    w.setZoneFromIntent("come stai?");
    EXPECT_EQ(said(), "quale pezzo di schermo? dimmi \"in basso a destra\", \"la metà sinistra\", \"in alto\" — o "
                      "\"usa tutto lo schermo\" se ti sei pentito.");
    EXPECT_EQ(w.pet.bubble->duration, 9);
    EXPECT_EQ(w.geometry.gameBounds, Rect(960, 0, 480, 300));

    w.setZoneFromIntent("puoi andare dove vuoi");
    EXPECT_EQ(said(), "tutto lo schermo. che generosità improvvisa.");
    EXPECT_EQ(w.geometry.gameBounds, w.geometry.fullBounds);
    EXPECT_EQ(h.log->texts("pet-zone").last(),
              "q: \"puoi andare dove vuoi\" → tutto lo schermo. che generosità improvvisa.");
}

TEST(WorldPetSpace, ZoneIntentOnASmallScreenSaysWhyItRefuses) {
    WorldHarness h(Rect(0, 0, 800, 600));
    World& w = h.world();
    // A corner is a third of the screen each way: 800 / 3 is shown rounded as 267, and 600 / 3 =
    // 200. The width would do; the height alone is below 250 and makes the pet refuse.
    w.setZoneFromIntent("stai in alto a sinistra");
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "no: in l'angolo in alto a sinistra non ci sto. fa 267×200 punti e a me ne servono "
                                  "almeno 250 per lato. dammene un pezzo più grande.");
    EXPECT_EQ(w.geometry.gameBounds, w.geometry.fullBounds);
    EXPECT_FALSE(h.home.defaults().contains("space.zoneCells"));
}

TEST(WorldPetSpace, TheDoorStaysOnTheFloorAndInsideThePlayArea) {
    struct Row {
        const char* name;
        PetState state;
        std::optional<Surface> surface;
        double x;
        bool placed;
        double doorX;
        const char* bubble;  // when forced
        const char* rejected;  // the log line, also unforced
    };
    // The door is kept 22 points inside the ends of the floor: at x = 490 on a floor ending at 500
    // it moves to 500 - 22 = 478. At x = 10 it moves to 22, which is still too near the screen's
    // side, so it is refused, and the log shows the moved position. On a floor at 880 only 20
    // points are left below the top.
    const Row rows[] = {
        {"on the ground", PetState::walk, Surface{0, 0, 1440}, 700, true, 700, nullptr, nullptr},
        {"held inside the floor's end", PetState::idle(IdleAction::sit), Surface{300, 200, 500}, 490, true, 478,
         nullptr, nullptr},
        {"too near the side", PetState::walk, Surface{0, 0, 1440}, 10, false, 0, "non posso piantare una porta qui",
         "door fuori area giocabile: (22, 0), force="},
        {"too near the top", PetState::walk, Surface{880, 400, 900}, 600, false, 0, "non posso piantare una porta qui",
         "door fuori area giocabile: (600, 880), force="},
        {"not free", PetState::sleep, Surface{0, 0, 1440}, 700, false, 0, "aspetta che mi libero…", nullptr},
        {"no floor", PetState::walk, std::nullopt, 700, false, 0, "non posso piantare una porta qui", nullptr},
    };
    for (const Row& row : rows) {
        // Force does not change whether the door is placed. It only decides whether the pet says
        // why it refuses.
        for (const bool force : {false, true}) {
            WorldHarness h;
            World& w = h.world();
            // Any bubble found after the call must come from the call itself.
            w.pet.bubble.reset();
            w.pet.state = row.state;
            w.pet.surface = row.surface;
            w.pet.x = row.x;
            // The pet stands at the height of its floor; without a floor the value only has to be
            // something defined.
            w.pet.y = row.surface ? row.surface->y : 0;
            EXPECT_EQ(w.prepareHideDoor(force), row.placed) << row.name;
            if (row.placed) {
                EXPECT_EQ(w.pet.hidingDoorX, row.doorX) << row.name;
                // The door stands at the height of the surface under the pet, which need not be
                // the bottom of the screen.
                EXPECT_EQ(w.pet.hidingDoorY, row.surface->y) << row.name;
                EXPECT_EQ(w.pet.hidingArriveT, -1) << row.name;
            }
            if (force && row.bubble) {
                ASSERT_TRUE(w.pet.bubble) << row.name;
                EXPECT_EQ(w.pet.bubble->text, QString::fromUtf8(row.bubble)) << row.name;
            } else {
                EXPECT_FALSE(w.pet.bubble) << row.name << " force=" << force;
            }
            const QStringList rejected = h.log->texts("hide-rejected");
            // Only a door outside the play area is logged, forced or not. A busy pet or a missing
            // floor leaves no such line.
            if (row.rejected) {
                EXPECT_EQ(rejected, QStringList{QString::fromUtf8(row.rejected) + (force ? "true" : "false")})
                    << row.name;
            } else {
                EXPECT_TRUE(rejected.isEmpty()) << row.name;
            }
        }
    }
}
