#include <gtest/gtest.h>

#include "Core/Pet/OwedAnswers.h"
#include "Core/Pet/Pet.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace {

struct PetFixture : ::testing::Test {
    FakeClock clock{5000.0};
    Pet pet{clock};

    // A shown bubble plus queued lines, oldest first; spontaneous flags as given.
    void fill(std::initializer_list<bool> queuedSpontaneous) {
        pet.showBubble("shown", 5, false);
        int i = 0;
        for (bool s : queuedSpontaneous) pet.showBubble(QString("q%1").arg(i++), 5, s);
    }
    std::vector<QString> queueTexts() const {
        std::vector<QString> out;
        for (const auto& b : pet.bubbleQueue) out.push_back(b.text);
        return out;
    }
};

using Texts = std::vector<QString>;

}  // namespace

TEST_F(PetFixture, NewPetStartsFallingAndFacingRight) {
    EXPECT_EQ(pet.state, PetState::fall);
    EXPECT_TRUE(pet.facingRight);
    EXPECT_EQ(pet.orientation, Orientation::floor);
    EXPECT_EQ(pet.lastAnnouncedStage, -1);
    EXPECT_EQ(pet.swingDir, 1.0);
    EXPECT_EQ(pet.hidingArriveT, -1.0);
    EXPECT_FALSE(pet.bubble);
    EXPECT_TRUE(pet.bubbleQueue.empty());
}

TEST_F(PetFixture, ShowBubbleShowsAtOnceWhenNothingIsShown) {
    // Even a spontaneous line, and even with lines still queued (the shown one was just cleared).
    fill({false, true});
    pet.bubble.reset();
    clock.advance(1);
    pet.showBubble("subito", 3, true);
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, "subito");
    EXPECT_EQ(pet.bubble->startTime, clock.now());
    EXPECT_EQ(pet.bubble->duration, 3);
    EXPECT_TRUE(pet.bubble->isSpontaneous);
    EXPECT_EQ(queueTexts(), (Texts{"q0", "q1"}));
}

TEST_F(PetFixture, FullQueueDropsOrEvicts) {
    struct Case {
        const char* name;
        std::initializer_list<bool> queued;
        bool newSpontaneous;
        Texts expected;
    };
    const Case cases[] = {
        {"spontaneous line is discarded", {false, true, false}, true, {"q0", "q1", "q2"}},
        {"answer evicts the first spontaneous", {false, true, true}, false, {"q0", "q2", "new"}},
        {"answer evicts the oldest when none is spontaneous", {false, false, false}, false,
         {"q1", "q2", "new"}},
        {"room left: spontaneous line is queued", {false, false}, true, {"q0", "q1", "new"}},
    };
    for (const auto& c : cases) {
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        fill(c.queued);
        pet.showBubble("new", 4, c.newSpontaneous);
        EXPECT_EQ(queueTexts(), c.expected) << c.name;
        EXPECT_LE(pet.bubbleQueue.size(), size_t(Pet::maxQueuedBubbles)) << c.name;
        EXPECT_EQ(pet.bubble->text, "shown") << c.name;
    }
}

TEST_F(PetFixture, PruningDropsOnlySpontaneousLinesOlderThan300s) {
    const double now = clock.now();
    pet.bubbleQueue = {{"old musing", now - 300.5, 2, true},
                       {"old answer", now - 900, 2, false},
                       {"edge musing", now - 300, 2, true}};
    pet.pruneStaleBubbles();
    EXPECT_EQ(queueTexts(), (Texts{"old answer", "edge musing"}));
}

TEST_F(PetFixture, NextQueuedLineKeepsItsQueueingTime) {
    const double now = clock.now();
    pet.bubble = SpeechBubble{"shown", now - 10, 5, false};
    pet.bubbleQueue = {{"stale musing", now - 301, 4, true},
                       {"late answer", now - 301, 4, false},
                       {"fresh", now - 1, 4, true}};
    // The expired bubble goes; the stale musing is pruned rather than shown; the answer is shown
    // however long it waited, and having waited past its duration it goes at the next frame.
    pet.advanceBubble();
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, "late answer");
    EXPECT_EQ(pet.bubble->startTime, now - 301);
    pet.advanceBubble();
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, "fresh");
    clock.advance(2.9);
    pet.advanceBubble();
    EXPECT_EQ(pet.bubble->text, "fresh");  // 3.9 s of its 4
    clock.advance(0.2);
    pet.advanceBubble();
    EXPECT_FALSE(pet.bubble);
}

// An answer is shown at once; an earlier answer, shown or queued, is not thrown away but follows it
// for its whole time, however long it waited. The pet's own lines and the lines that only held the
// place of an answer go.
TEST_F(PetFixture, AnAnswerNeverThrowsAwayAnEarlierOne) {
    const double now = clock.now();
    pet.bubble = SpeechBubble{"earlier answer", now - 3, 4, false};
    pet.bubbleQueue = {{"musing", now - 2, 3, true},
                       {"…", now - 2, 60, false, true},
                       {"confirmation", now - 400, 2, false}};
    OwedAnswers::showNow(pet, "new answer", 6);
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, "new answer");
    EXPECT_EQ(pet.bubble->startTime, now);
    EXPECT_FALSE(pet.bubble->isSpontaneous);
    EXPECT_EQ(queueTexts(), (Texts{"earlier answer", "confirmation"}));
    EXPECT_EQ(pet.bubbleQueue[0].startTime, now + 6);
    EXPECT_EQ(pet.bubbleQueue[1].startTime, now + 10);

    // A line that stands in for the answer is replaced by it and never comes back.
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    OwedAnswers::showWaitingNow(pet, "controllo il meteo…", 8);
    OwedAnswers::showWaiting(pet, "aspetta", 2.5);
    OwedAnswers::showNow(pet, "eccomi", 8);
    EXPECT_EQ(pet.bubble->text, "eccomi");
    EXPECT_TRUE(pet.bubbleQueue.empty());

    // Dropping the pet's own lines leaves the answers, from now on.
    pet.bubble = SpeechBubble{"musing", now, 3, true};
    pet.bubbleQueue = {{"answer", now - 50, 4, false}, {"another musing", now, 3, true}};
    clock.advance(1);
    OwedAnswers::dropOwnLines(pet);
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, "answer");
    EXPECT_EQ(pet.bubble->startTime, clock.now());
    EXPECT_TRUE(pet.bubbleQueue.empty());
}

TEST_F(PetFixture, FrozenBubbleNeverExpiresAndRestartsOnRelease) {
    pet.showBubble("ciao", 2, false);
    pet.setBubbleFrozen(true);
    clock.advance(600);
    pet.advanceBubble();
    ASSERT_TRUE(pet.bubble);
    pet.setBubbleFrozen(false);
    EXPECT_EQ(pet.bubble->startTime, clock.now());
    clock.advance(2.0);
    pet.advanceBubble();
    EXPECT_TRUE(pet.bubble);  // exactly its duration: still shown
    clock.advance(0.01);
    pet.advanceBubble();
    EXPECT_FALSE(pet.bubble);
}

TEST_F(PetFixture, SetStateRestartsTheClockAndHandlesPerching) {
    struct Case {
        PetState state;
        bool perching, pendingPerch;
    };
    const Case cases[] = {
        {PetState::relaxing, true, true},
        {PetState::jump, false, true},
        {PetState::walk, false, false},
        {PetState::idle(IdleAction::sit), false, false},
    };
    for (const auto& c : cases) {
        pet.perching = pet.pendingPerch = true;
        pet.heroLandingPreplayStart = 12.0;
        pet.stateTimer = 7;
        pet.vx = 40;
        pet.setState(c.state, 1.5);
        const auto name = c.state.debugName().toStdString();
        EXPECT_EQ(pet.state, c.state) << name;
        EXPECT_EQ(pet.stateTimer, 0) << name;
        EXPECT_EQ(pet.stateDuration, 1.5) << name;
        EXPECT_EQ(pet.perching, c.perching) << name;
        EXPECT_EQ(pet.pendingPerch, c.pendingPerch) << name;
        EXPECT_FALSE(pet.heroLandingPreplayStart) << name;
        EXPECT_EQ(pet.vx, 40) << name;  // velocity is the caller's business
    }
}

TEST(PetSkin, SkinActiveFollowsTheDefaultsAtOnce) {
    TempHome home;
    FakeClock clock(200.0);
    auto& d = home.defaults();
    EXPECT_FALSE(Pet::skinIsActive(clock, d));
    d.setString("skin.active", "robot");  // the cached answer is dropped on any change
    EXPECT_TRUE(Pet::skinIsActive(clock, d));
    d.setString("skin.active", "");
    EXPECT_FALSE(Pet::skinIsActive(clock, d));

    Defaults other(home.path() + "/other.json");
    other.setString("skin.active", "robot");
    EXPECT_TRUE(Pet::skinIsActive(clock, other));  // another store is read afresh
}
