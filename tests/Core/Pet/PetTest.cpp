/*
 * Drives a Pet with a hand-moved clock and checks its speech bubble, its state changes and the
 * skin lookup. The bubble is one line on show plus a capped queue; showBubble, OwedAnswers and
 * HidingHush change them, and advanceBubble moves them on as time passes. The larger tests set up
 * a bubble and queue, run one action, then replay frames and record what would be seen. Time moves
 * only through clock.advance, so durations can be checked to within a frame or two.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Core/Moves/HidingHush.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/Pet/Pet.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace {

// The clock has to stay declared above the pet: members are built in declaration order, and the
// pet is constructed from it.
struct PetFixture : ::testing::Test {
    FakeClock clock{5000.0};
    Pet pet{clock};

    // A shown bubble plus queued lines, oldest first; spontaneous flags as given.
    void fill(std::initializer_list<bool> queuedSpontaneous) {
        // Needs an empty bubble: the first call then takes the place on show and the rest queue up
        // as q0, q1 and so on. With a bubble still up, "shown" would be queued as well.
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
    // Cleared directly rather than through advanceBubble, so that q0 and q1 are still waiting when
    // the next line comes.
    pet.bubble.reset();
    clock.advance(1);
    pet.showBubble("subito", 3, true);
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, "subito");
    EXPECT_EQ(pet.bubble->startTime, clock.now());
    EXPECT_EQ(pet.bubble->duration, 3);
    EXPECT_TRUE(pet.bubble->isSpontaneous);
    // The new line went ahead of the two waiting ones and left them in place.
    EXPECT_EQ(queueTexts(), (Texts{"q0", "q1"}));
}

TEST_F(PetFixture, FullQueueDropsOrEvicts) {
    struct Case {
        const char* name;
        // The list's backing array lives as long as the table only because Case is an aggregate;
        // with a constructor added, the lists would dangle.
        std::initializer_list<bool> queued;
        bool newSpontaneous;
        Texts expected;
    };
    // With three queued the queue is full. In the second row q0 is an answer and q1 and q2 are
    // musings: q1, the oldest musing, goes, the others move up and the new line joins at the end.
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
    // The limit is strict: 300.5 s is dropped and exactly 300 s stays. The answer stays at 900 s,
    // since age alone never prunes an answer here.
    pet.bubbleQueue = {{"old musing", now - 300.5, 2, true},
                       {"old answer", now - 900, 2, false},
                       {"edge musing", now - 300, 2, true}};
    pet.pruneStaleBubbles();
    EXPECT_EQ(queueTexts(), (Texts{"old answer", "edge musing"}));
}

namespace {

// A line as it stands before the case's action: how long it has been up (or queued), its time,
// and what it is.
struct Line {
    const char* text;
    // Subtracted from the current time to give startTime, so a line on show with age 2 and
    // duration 6 has 4 s left.
    double age;
    double duration;
    bool spontaneous = false;
    bool holdsPlace = false;
};

// What the user sees from now on, frame after frame: each line as it appears, and how long it
// stays up.
struct Seen {
    QString text;
    double seconds;
};

// Plays frames of 0.05 s: first advance the bubble, then look, then move the clock. It ends when
// nothing is shown or queued, or at the horizon if the pet never goes quiet. It uses up the queue,
// so checks on the queue must come before it.
std::vector<Seen> watch(Pet& pet, FakeClock& clock, double horizon = 120) {
    std::vector<Seen> seen;
    const double step = 0.05;
    bool wasUp = false;
    for (double t = 0; t < horizon; t += step) {
        pet.advanceBubble();
        if (!pet.bubble && pet.bubbleQueue.empty()) break;
        // A bubble whose start lies in the future is set but not yet visible, which is how a gap
        // between two lines shows up here.
        const bool up = pet.bubble && pet.bubble->startTime <= clock.now();
        // A new entry starts after a gap or when the text changes. The same text coming back after
        // a gap is therefore recorded twice, which is what exposes a repeated answer. If wasUp is
        // true an entry already exists, so back() is valid.
        if (up && (!wasUp || seen.back().text != pet.bubble->text)) seen.push_back({pet.bubble->text, 0});
        if (up) seen.back().seconds += step;
        wasUp = up;
        clock.advance(step);
    }
    return seen;
}

}  // namespace

// The bubble's rules, each as a user meets them: an answer is shown once, while it is new; a line
// that has been up is never shown again; an answer not shown yet waits its turn within the cap and
// then gets its whole time; the confirmation of a control shows at once; the pet's own lines and
// the place holders give way.
TEST_F(PetFixture, EveryAnswerIsShownOnceWhileItIsNew) {
    using Action = std::function<void(Pet&)>;
    struct Case {
        const char* name;
        std::optional<Line> shown;
        std::vector<Line> queued;
        Action action;
        std::vector<std::pair<QString, double>> expected;  // text, seconds up (0: not checked)
    };
    // Expected seconds follow from age and duration. An answer on show keeps its remainder: 5 -
    // 1.07 = 3.93. A queued answer gets its whole time however long it waited: 4 s after 400 s.
    // The queued musing "fresh" has lost the second it waited: 4 - 1 = 3.
    const Case cases[] = {
        {"a new answer over one already up takes its place at once, and the old one never comes back",
         Line{"old answer", 1.5, 6}, {},
         [](Pet& p) { OwedAnswers::showNow(p, "new answer", 6); },
         {{"new answer", 6}}},
        {"an answer never shown waits its turn behind the new one and then has its whole time",
         Line{"up", 2, 4}, {Line{"never shown", 0.5, 4}},
         [](Pet& p) { OwedAnswers::showNow(p, "newest", 5); },
         {{"newest", 5}, {"never shown", 4}}},
        {"place holders and the pet's own lines give way to the answer",
         Line{"…", 3, 60, false, true}, {Line{"musing", 1, 3, true}, Line{"aspetta", 1, 2.5, false, true}},
         [](Pet& p) { OwedAnswers::showNow(p, "eccomi", 8); },
         {{"eccomi", 8}}},
        {"a place holder waits behind an answer on show, which keeps its time",
         Line{"📍 ok: Milano, Italia", 1.07, 5}, {},
         [](Pet& p) { OwedAnswers::showWaitingNow(p, "🔎 cerco \"Roma\"…", 6); },
         {{"📍 ok: Milano, Italia", 3.93}, {"🔎 cerco \"Roma\"…", 6}}},
        {"a place holder waiting behind an answer is dropped when its own answer comes",
         Line{"RISPOSTA-PRONTA 2", 0.32, 8}, {Line{"owed", 0.2, 4}},
         [](Pet& p) {
             // The dots first line up behind the answer on show. The next call replaces that
             // answer and must also take the dots out of the queue, or they would appear after
             // "owed" for 60 s.
             OwedAnswers::showWaitingNow(p, "…", 60);
             OwedAnswers::showNow(p, "RISPOSTA-PRONTA 3", 8);
         },
         {{"RISPOSTA-PRONTA 3", 8}, {"owed", 4}}},
        {"a place holder still takes the place of the pet's own line or of another place holder",
         Line{"musing", 1, 3, true}, {Line{"…", 0.5, 60, false, true}},
         [](Pet& p) { OwedAnswers::showWaitingNow(p, "🔎 cerco \"Roma\"…", 6); },
         {{"🔎 cerco \"Roma\"…", 6}}},
        {"the pet's own line waits behind the answers, shown and queued, and then has its time",
         Line{"🔧 V8 Debug: usa wilt / expire / spawn", 0.5, 6}, {Line{"owed", 0.1, 4}, Line{"musing", 0.1, 3, true}},
         [](Pet& p) { OwedAnswers::sayOwn(p, "💤 mi piacerebbe assaggiare un font", 7); },
         {{"🔧 V8 Debug: usa wilt / expire / spawn", 5.5}, {"owed", 4}, {"💤 mi piacerebbe assaggiare un font", 7}}},
        {"the pet's own line takes the place of its earlier own line",
         Line{"musing", 1, 3, true}, {},
         [](Pet& p) { OwedAnswers::sayOwn(p, "💤 vorrei un laser", 7); },
         {{"💤 vorrei un laser", 7}}},
        {"an answer behind the pet's own line takes its place at once",
         Line{"💤 vorrei un laser", 0.5, 7, true}, {},
         [](Pet& p) { OwedAnswers::showNow(p, "🔑 mi serve l'accesso", 8); },
         {{"🔑 mi serve l'accesso", 8}}},
        {"a full queue keeps three, the oldest giving way, each shown once for its whole time",
         Line{"up", 0, 2}, {Line{"q0", 0, 2}, Line{"q1", 0, 2}, Line{"q2", 0, 2}},
         [](Pet& p) { p.showBubble("q3", 2, false); },
         {{"up", 2}, {"q1", 2}, {"q2", 2}, {"q3", 2}}},
        {"a musing is not queued into a full queue", Line{"up", 0, 2}, {Line{"q0", 0, 2}, Line{"q1", 0, 2}, Line{"q2", 0, 2}},
         [](Pet& p) { p.showBubble("musing", 2, true); },
         {{"up", 2}, {"q0", 2}, {"q1", 2}, {"q2", 2}}},
        {"a control's confirmation shows at once over an old jab, the answer still owed after it",
         Line{"old jab", 2, 6}, {Line{"owed answer", 1, 6}},
         [](Pet& p) { OwedAnswers::showNow(p, "ora penso in locale", 2); },
         {{"ora penso in locale", 2}, {"owed answer", 6}}},
        {"a reply queued behind a line with little time left is shown for its own whole time",
         Line{"prendo una pausa", 0.5, 3.5}, {},
         [](Pet& p) { p.showBubble("sono inchiodato qui, ricordi? prima liberami.", 2.8, false); },
         {{"prendo una pausa", 0}, {"sono inchiodato qui, ricordi? prima liberami.", 2.8}}},
        {"a reply that waited minutes behind a held bubble still gets its whole time",
         Line{"held", 500, 2}, {Line{"late answer", 400, 4}, Line{"stale musing", 301, 4, true}},
         [](Pet& p) { p.bubble.reset(); },
         {{"late answer", 4}}},
        {"a musing whose moment passed while it waited is not said",
         std::nullopt, {Line{"old musing", 10, 4, true}, Line{"fresh", 1, 4, true}}, [](Pet&) {},
         {{"fresh", 3}}},
        {"dropping the pet's own lines leaves the answer on show its time, not a new one",
         Line{"answer", 2, 6}, {Line{"musing", 1, 3, true}, Line{"waiting answer", 1, 3}},
         [](Pet& p) { OwedAnswers::dropOwnLines(p); },
         {{"answer", 4}, {"waiting answer", 3}}},
        {"dropping a musing on show brings the waiting answer at once, for its whole time",
         Line{"musing", 1, 3, true}, {Line{"waiting answer", 1, 3}},
         [](Pet& p) { OwedAnswers::dropOwnLines(p); },
         {{"waiting answer", 3}}},
        {"an answer that comes while a line to be read in full is up follows it; the dots give way",
         Line{"old answer", 1, 6}, {},
         [](Pet& p) {
             // Three calls at one clock reading: the first replaces the old answer, the dots queue
             // behind it, and the last removes the dots. Unlike over an ordinary answer, showNow
             // has to wait here until the 3 s are over.
             OwedAnswers::showNowInFull(p, "ho saltato: b.png (non testuale)", 3);
             OwedAnswers::showWaitingNow(p, "…", 60);
             OwedAnswers::showNow(p, "è una ricetta", 8);
         },
         {{"ho saltato: b.png (non testuale)", 3}, {"è una ricetta", 8}}},
        {"a line to be read in full whose time is up gives way at once", std::nullopt, {},
         [this](Pet& p) {
             // Captures the fixture to move its clock past the 3 s without calling advanceBubble.
             // The finished line is thus still in place when the answer arrives, and showNow has
             // to judge by its time, not by its presence.
             OwedAnswers::showNowInFull(p, "ho saltato: b.png (non testuale)", 3);
             clock.advance(3.2);
             OwedAnswers::showNow(p, "è una ricetta", 8);
         },
         {{"è una ricetta", 8}}},
        {"a line to be read in full shows at once, and the place holder after it waits its turn",
         Line{"old answer", 1, 6}, {},
         [](Pet& p) {
             OwedAnswers::showNowInFull(p, "ho saltato: c.log (troppo grande)", 3);
             OwedAnswers::showWaitingNow(p, "…", 60);
         },
         {{"ho saltato: c.log (troppo grande)", 3}, {"…", 60}}},
        {"an outcome said after the answers waits for the one on show; own lines and place holders go",
         Line{"incolla `agy` nel Terminale", 0.1, 6}, {Line{"musing", 0.05, 3, true}, Line{"…", 0.05, 60, false, true}},
         [](Pet& p) { OwedAnswers::showAfterAnswers(p, "🔑 mi serve l'accesso", 8); },
         {{"incolla `agy` nel Terminale", 5.9}, {"🔑 mi serve l'accesso", 8}}},
        {"an outcome said after the answers follows an answer still waiting behind a place holder",
         Line{"…", 1, 60, false, true}, {Line{"incolla `agy` nel Terminale", 0.2, 6}},
         [](Pet& p) { OwedAnswers::showAfterAnswers(p, "🔑 mi serve l'accesso", 8); },
         {{"incolla `agy` nel Terminale", 6}, {"🔑 mi serve l'accesso", 8}}},
        {"the door keeps an answer it cut off before it could be read",
         Line{"just shown", 0.5, 6}, {Line{"queued", 0.2, 4}, Line{"musing", 0.1, 3, true}},
         [](Pet& p) { HidingHush::quiet(p); },
         {{"just shown", 6}, {"queued", 4}}},
        {"answers that came while the door was shut wait behind it oldest first",
         Line{"📍 ok: Milano", 0.3, 5}, {},
         [](Pet& p) {
             // The second answer arrives between two calls to quiet, and replay then brings both
             // back. Milano comes first and gets its whole 5 s again, although it had been up for
             // 0.3 s.
             HidingHush::quiet(p);
             p.showBubble("📍 ok: Roma", 5, false);
             HidingHush::quiet(p, p.clock().now() - 0.1);
             HidingHush::replay(p, p.clock().now());
         },
         {{"📍 ok: Milano", 5}, {"📍 ok: Roma", 5}}},
        {"the door lets go of an answer that was up for most of its time",
         Line{"read", 5, 6}, {Line{"queued", 0.2, 4}},
         [](Pet& p) { HidingHush::quiet(p); },
         {{"queued", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pet is shared by all the cases, so bubble and queue are emptied by hand. The clock
        // is not reset: it runs on from case to case, which is why now is read afresh each time.
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        const double now = clock.now();
        const auto make = [now](const Line& l) {
            return SpeechBubble{l.text, now - l.age, l.duration, l.spontaneous, l.holdsPlace};
        };
        // Set directly instead of through showBubble, which would stamp the current time and apply
        // its own queue rules.
        if (c.shown) pet.bubble = make(*c.shown);
        for (const Line& l : c.queued) pet.bubbleQueue.push_back(make(l));
        c.action(pet);
        EXPECT_LE(pet.bubbleQueue.size(), size_t(Pet::maxQueuedBubbles));
        const std::vector<Seen> seen = watch(pet, clock);
        // Stops the whole test on a mismatch, as the loop below indexes both lists by the same i;
        // the trace names the case that failed.
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].text, c.expected[i].first) << i;
            // 0.11 s allows two frames of 0.05 s, since a line's start and end are seen only at
            // frame steps.
            if (c.expected[i].second > 0) EXPECT_NEAR(seen[i].seconds, c.expected[i].second, 0.11) << i;
        }
    }
}

// Thirty lines at a user's pace, each answered at once, some with a confirmation or a waiting line
// between: when the user stops, the last answer has its time and the bubble goes quiet; no earlier
// answer comes back.
TEST_F(PetFixture, ALongConversationLeavesNothingToReplay) {
    std::vector<QString> said;
    for (int i = 0; i < 30; ++i) {
        // A round lasts 6 s: 20 frames of waiting, then 100 frames after the answer. Answers last
        // 6, 7 or 8 s and have had 5 s by the end of their round, so each is still up when the
        // next round begins.
        OwedAnswers::showWaitingNow(pet, "…", 30);
        for (int f = 0; f < 20; ++f, clock.advance(0.05)) pet.advanceBubble();
        const QString answer = QString("risposta %1").arg(i);
        OwedAnswers::showNow(pet, answer, 6 + i % 3);
        // The answer is on show, so these lines queue behind it. Rounds 3, 10, 17 and 24 add a
        // confirmation and every fifth round a musing; round 10 has both.
        if (i % 7 == 3) pet.showBubble(QString("conferma %1").arg(i), 3, false);
        if (i % 5 == 0) pet.showBubble("pensiero", 4, true);
        for (int f = 0; f < 100; ++f, clock.advance(0.05)) pet.advanceBubble();
    }
    const std::vector<Seen> seen = watch(pet, clock);
    double total = 0;
    for (const Seen& s : seen) {
        // Only the last answer, number 29, may still be seen; an earlier one here would be a
        // replay.
        EXPECT_FALSE(s.text.startsWith("risposta ") && s.text != "risposta 29") << s.text.toStdString();
        total += s.seconds;
    }
    // Answer 29 lasts 6 + 29 % 3 = 8 s, and three queued lines of at most 8 s each could follow
    // it.
    EXPECT_LE(total, 8 + 3 * 8) << "quiet within the queue's time";
    EXPECT_LE(seen.size(), size_t(1 + Pet::maxQueuedBubbles));
}

TEST_F(PetFixture, FrozenBubbleNeverExpiresAndRestartsOnRelease) {
    pet.showBubble("ciao", 2, false);
    pet.setBubbleFrozen(true);
    // Far beyond the 2 s duration, so only the freeze can keep the bubble up.
    clock.advance(600);
    pet.advanceBubble();
    ASSERT_TRUE(pet.bubble);
    pet.setBubbleFrozen(false);
    // Without this restart the 600 frozen seconds would count, and the bubble would vanish on the
    // first frame after release.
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
    // Relaxing keeps both flags, a jump keeps only the pending one, and walking or sitting clears
    // both.
    const Case cases[] = {
        {PetState::relaxing, true, true},
        {PetState::jump, false, true},
        {PetState::walk, false, false},
        {PetState::idle(IdleAction::sit), false, false},
    };
    for (const auto& c : cases) {
        // Every field starts from a value that setState has to change or leave alone; a false flag
        // or zero velocity beforehand would prove nothing.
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
    // The clock stands still throughout, so a new answer must come from the change in the
    // defaults, not from a cached one running out.
    FakeClock clock(200.0);
    auto& d = home.defaults();
    EXPECT_FALSE(Pet::skinIsActive(clock, d));
    d.setString("skin.active", "robot");  // the cached answer is dropped on any change
    EXPECT_TRUE(Pet::skinIsActive(clock, d));
    d.setString("skin.active", "");
    EXPECT_FALSE(Pet::skinIsActive(clock, d));

    Defaults other(home.path() + "/other.json");
    other.setString("skin.active", "robot");
    // The last answer, for the first store, was false; reusing it for this store would fail here.
    EXPECT_TRUE(Pet::skinIsActive(clock, other));  // another store is read afresh
}
