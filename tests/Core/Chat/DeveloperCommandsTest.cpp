#include <gtest/gtest.h>

#include "Core/Chat/ChatRouter.h"
#include "Core/Chat/DeveloperCommands.h"
#include "support/ChatFakes.h"
#include "support/WorldFakes.h"

namespace {

struct DeveloperChat : ::testing::Test {
    WorldHarness h;
    DeveloperChat() {
        h.placeOnGround();
        h.home.defaults().setBool("developer.mode", true);
    }
    World& w() { return h.world(); }
    // The pet's reply, or empty when the commands leave the message alone.
    QString send(const QString& text) {
        const QString lower = text.toLower();
        const size_t before = w().memory.chat.size();
        if (!DeveloperCommands::tryFirstGroup(w(), text, lower) && !DeveloperCommands::trySecondGroup(w(), text, lower))
            return {};
        EXPECT_GT(w().memory.chat.size(), before);
        return w().memory.chat.back().text;
    }
};

TEST_F(DeveloperChat, OffMeansOrdinaryText) {
    h.home.defaults().setBool("developer.mode", false);
    EXPECT_EQ(send("debug: dna cyber"), QString());
    EXPECT_EQ(send("debug: qualcosa"), QString());
}

TEST_F(DeveloperChat, RealmsAndEras) {
    for (const char* text : {"debug: dna set gatto", "Debug: DNA gatto"}) {
        w().pet.stats.dna.assign(17, 0.1);
        EXPECT_TRUE(send(text).startsWith("🔧 V3 Debug: DNA set to gatto, Era 3")) << text;
        EXPECT_EQ(w().pet.stats.dna[14], 1.0);
        EXPECT_EQ(w().pet.stats.dna[0], 0.0);
        EXPECT_EQ(w().pet.stats.currentEra, 3);
    }
    send("debug: dna brace");
    EXPECT_EQ(w().pet.stats.dna[13], 1.0);
    // Halfway between the era-3 and era-4 ages.
    const auto& c = w().evolutionConfig;
    EXPECT_NEAR(w().pet.stats.bornAt.secsTo(h.clock.wallNow()) / 86400.0,
                (c.eraDay3Threshold + c.eraDay4Threshold) / 2 / std::max(0.001, c.agingMultiplier), 0.01);
    EXPECT_TRUE(send("debug: dna unicorno").startsWith("🔧 V3 Debug: regno 'unicorno' sconosciuto. Usa: bio/"));
    EXPECT_TRUE(send("debug: dna").startsWith("🔧 comando debug sconosciuto."));
    EXPECT_TRUE(send("debug: metabolismo").startsWith("🔧 meta-regni → 🔥 fuoco "));
}

TEST_F(DeveloperChat, StatesSlipsAndUsage) {
    EXPECT_EQ(send("debug: state drinking"), "🔧 V3 Debug: state=drinking (60s)");
    EXPECT_TRUE(w().pet.state.is(PetState::Kind::drinking));
    EXPECT_DOUBLE_EQ(w().pet.stateDuration, 30);
    EXPECT_EQ(send("debug: state volare"), "🔧 V3 Debug: state sconosciuto. Usa exercise/running/yoga/drinking/relaxing/walk");
    EXPECT_TRUE(send("debug: state").startsWith("🔧 comando debug sconosciuto."));

    w().pet.setState(PetState::walk, 0);
    EXPECT_EQ(send("debug: slip"), "🔧 P4 Debug: tarbik non sta arrampicandosi (state=walk)");
    EXPECT_TRUE(w().pet.state.is(PetState::Kind::walk));
    w().pet.setState(PetState::climb(true), 0);
    EXPECT_EQ(send("debug: slip"), "🔧 P4 Debug: slip forzato");
    EXPECT_TRUE(w().pet.state.is(PetState::Kind::fall));
    EXPECT_EQ(w().pet.vy, -120);
    EXPECT_EQ(w().memory.milestones.back().text, "(debug) caduta forzata dal rampino");

    EXPECT_EQ(send("debug: worker "), "🔧 Worker: scrivi un task dopo 'debug: worker'");
    EXPECT_EQ(send("debug: assenza tre"), "🔧 Debug: usa `debug: assenza <giorni>` (es. 7.5)");
    EXPECT_EQ(send("debug: carrot marcisci"), "🔧 V8 Debug: usa wilt / expire / spawn");
    EXPECT_EQ(send("debug: ascend reset"), "🔧 V4 Debug: ascensionPath azzerato");
    EXPECT_FALSE(w().pet.stats.ascensionPath);
}

TEST_F(DeveloperChat, CarrotSpawnPutsOneOnTheDesktop) {
    const size_t before = w().pet.carrots.size();
    EXPECT_EQ(send("debug: carrot spawn"), "🔧 V8 Debug: carota spawnata");
    EXPECT_EQ(w().pet.carrots.size(), before + 1);
}

// Commands whose behaviour the pet does not have yet say so instead of claiming it happened.
TEST_F(DeveloperChat, MissingBehavioursSaySoInItalian) {
    // The worker command hands the task over and says nothing now: the job answers later.
    const size_t before = w().memory.chat.size();
    const QString worker = QStringLiteral("debug: worker agy  rifai il README");
    EXPECT_FALSE(DeveloperCommands::tryFirstGroup(w(), worker, worker.toLower()));  // not typed by the user
    EXPECT_FALSE(w().worker.workerBusy);
    w().lastTypedChat = worker;
    EXPECT_TRUE(DeveloperCommands::tryFirstGroup(w(), worker, worker.toLower()));
    EXPECT_TRUE(w().worker.workerBusy);
    EXPECT_EQ(w().memory.chat.size(), before);
    // The visitor, animation and skin commands act now: none of them answers with the not-yet line.
    for (const char* text : {"debug: cameo popup", "debug: anim salto", "debug: skin reload"}) {
        const QString reply = send(text);
        EXPECT_FALSE(reply.isEmpty()) << text;
        EXPECT_FALSE(reply.contains("non è ancora disponibile")) << text << " → " << reply.toStdString();
    }
    // The return loop's replays are there: the confirmation comes first, the days in decimal form.
    EXPECT_EQ(send("debug: assenza 2"), "🔧 Debug: assenza simulata di 2.0gg — regia di boot innescata");
    EXPECT_EQ(send("debug: sogno"), "🔧 Debug: rito del sogno forzato");
}

// A developer's line typed in the chat while the pet hangs from something, through the chat entry
// and the real router, as the chat window sends it.
struct DeveloperSlip : ::testing::Test {
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();
    WorldHarness h;
    DeveloperSlip() {
        h.responder = std::make_shared<ChatRouter>(tracer);
        h.placeOnGround();
        h.home.defaults().setBool("developer.mode", true);
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
    }
    World& w() { return h.world(); }

    enum class Hold { rope, ropeClimb, wallUp, wallDown };
    void hang(Hold hold) {
        Pet& pet = w().pet;
        pet.surface.reset();
        if (hold == Hold::rope || hold == Hold::ropeClimb) {
            pet.swingAnchor = Point(700, 600);
            pet.swingLength = 150;
            pet.swingAngle = 0.3;
            pet.swingAngularVel = 1.2;
            pet.swingClimbing = hold == Hold::ropeClimb;
            pet.swingClimbPhase = hold == Hold::ropeClimb ? 2 : 0;
            w().placeOnSwingCircle();
            pet.setState(PetState::swinging, 10);
            pet.showBubble("🪢 dondolo!", 2.5, true);
        } else {
            pet.wall = Wall{500, 0, 400, WallSide::left};
            pet.x = 500;
            pet.y = 150;
            pet.setState(PetState::climb(hold == Hold::wallUp), 0);
        }
    }
    int userLines(const QString& text) {
        int n = 0;
        for (const auto& m : w().memory.chat) n += m.isUser && m.text == text;
        return n;
    }
};

const QStringList fallLines = {"aaah! che capitombolo!", "le mie braccine deboli per la fame…",
                               "ho perso la presa, fame fame fame", "non ce la faccio più, ho fame!",
                               "scivolato! lo stomaco brontola troppo", "thud! servirebbe una carota…",
                               "uffa, le forze mi abbandonano", "tropp fame per arrampicarmi 😵"};

TEST_F(DeveloperSlip, AHangingPetFallsAtOnceWithoutLettingGoForTheChatFirst) {
    for (const Hold hold : {Hold::rope, Hold::ropeClimb, Hold::wallUp, Hold::wallDown}) {
        SCOPED_TRACE(int(hold));
        hang(hold);
        const PetState held = w().pet.state;
        const auto slipsBefore = h.log->texts("p4-debug-slip").size();
        const int typedBefore = userLines("Debug: slip");
        w().sendUserChat("Debug: slip");

        const Pet& pet = w().pet;
        EXPECT_EQ(pet.state, PetState::fall) << held.debugName().toStdString();
        EXPECT_EQ(pet.vy, -120);
        EXPECT_EQ(pet.vx, 0);
        EXPECT_EQ(pet.swingAnchor, Point());
        EXPECT_EQ(pet.swingLength, 0);
        EXPECT_EQ(pet.swingAngularVel, 0);
        EXPECT_FALSE(pet.swingClimbing);
        EXPECT_FALSE(pet.wall);
        EXPECT_FALSE(pet.surface);
        EXPECT_EQ(pet.orientation, Orientation::floor);
        // Nobody let go of the rope for the chat, and the line waited for nothing.
        EXPECT_TRUE(h.log->texts("chat").isEmpty());
        EXPECT_TRUE(pet.queuedUserMessages.empty());
        EXPECT_FALSE(tracer->calls.join('\n').contains("in coda"));
        EXPECT_EQ(h.log->texts("p4-debug-slip").size(), slipsBefore + 1);
        EXPECT_EQ(h.log->texts("p4-debug-slip").last(), "forced");
        EXPECT_EQ(w().memory.milestones.back().text, "(debug) caduta forzata dal rampino");

        // The exchange is in the chat once; the reply is shown, the complaint follows it.
        EXPECT_EQ(w().memory.chat.back().text, "🔧 P4 Debug: slip forzato");
        EXPECT_EQ(userLines("Debug: slip"), typedBefore + 1);
        ASSERT_TRUE(pet.bubble);
        EXPECT_EQ(pet.bubble->text, "🔧 P4 Debug: slip forzato");
        ASSERT_EQ(pet.bubbleQueue.size(), 1u);
        const QString complaint = pet.bubbleQueue.front().text;
        EXPECT_TRUE(fallLines.contains(complaint)) << complaint.toStdString();

        // Once the reply has been read the complaint is shown, for its own time.
        h.run(6.1);
        ASSERT_TRUE(pet.bubble);
        EXPECT_EQ(pet.bubble->text, complaint);
        EXPECT_TRUE(pet.bubble->isSpontaneous);
        h.run(2.5);
        ASSERT_TRUE(pet.bubble);
        EXPECT_EQ(pet.bubble->text, complaint);

        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
    }
}

TEST_F(DeveloperSlip, AWalkingPetIsOnlyToldItsState) {
    w().pet.setState(PetState::walk, 0);
    const Point at(w().pet.x, w().pet.y);
    w().sendUserChat("debug: slip");
    EXPECT_EQ(w().memory.chat.back().text, "🔧 P4 Debug: tarbik non sta arrampicandosi (state=walk)");
    EXPECT_EQ(w().pet.state, PetState::walk);
    EXPECT_EQ(Point(w().pet.x, w().pet.y), at);
    EXPECT_TRUE(w().pet.surface);
    EXPECT_TRUE(h.log->texts("p4-debug-slip").isEmpty());
    EXPECT_FALSE(w().moves.lastHungerSlipAt);
}

TEST_F(DeveloperSlip, ADeveloperLineDoesNotQueueBehindLinesWaitingForThePet) {
    hang(Hold::wallUp);
    h.home.defaults().setBool("developer.mode", false);
    w().sendUserChat("debug: slip");
    // Without developer mode it is a line like any other: it waits for the climb to end.
    EXPECT_EQ(w().pet.state, PetState::climb(true));
    ASSERT_EQ(w().pet.queuedUserMessages.size(), 1u);
    EXPECT_EQ(w().pet.bubble->text, "aspetta un attimo… ti rispondo appena finisco");
    EXPECT_TRUE(tracer->calls.contains("await: in coda (pet occupato: climb(up: true))"))
        << tracer->calls.join('\n').toStdString();

    // With it, the command acts now, ahead of the line still waiting.
    h.home.defaults().setBool("developer.mode", true);
    w().sendUserChat("debug: slip");
    EXPECT_EQ(w().pet.state, PetState::fall);
    EXPECT_EQ(w().memory.chat.back().text, "🔧 P4 Debug: slip forzato");
    ASSERT_EQ(w().pet.queuedUserMessages.size(), 1u);
    EXPECT_EQ(w().pet.queuedUserMessages.front().text, "debug: slip");
}

TEST_F(DeveloperSlip, AHungerSlipKeepsItsDistanceFromAForcedOne) {
    hang(Hold::rope);
    w().pet.stats.hunger = 100;
    w().sendUserChat("debug: slip");
    ASSERT_TRUE(w().moves.lastHungerSlipAt);
    // A chance of more than one per call: only the gap can refuse it.
    h.clock.advance(299);
    EXPECT_FALSE(w().tryHungerSlip(1000));
    h.clock.advance(2);
    EXPECT_TRUE(w().tryHungerSlip(1000));
    EXPECT_EQ(h.log->texts("p4-hunger-slip").size(), 1);
}

}  // namespace
