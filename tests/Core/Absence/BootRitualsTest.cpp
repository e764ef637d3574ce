/*
 * Checks what the pet says and writes when it starts again after a pause. The time since the last
 * run gives a tier, which sets the length of the greeting; the told dream follows at the offset
 * the greeting left in the cursor, and after a long absence a model is asked for one more line.
 * Bubbles and stats belong to the world, so tests set lastRunAt and clear old bubbles before each
 * greeting they measure. Lines from a model arrive through Qt's event loop, which is why tests
 * wait before looking for them.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QStringList>
#include <QTimer>

#include "Core/Absence/WorldAbsence.h"
#include "Core/World/World.h"
#include "Storage/TarbikMDStore.h"
#include "support/FakeOllamaServer.h"
#include "support/ScriptedRouter.h"
#include "support/WorldFakes.h"

namespace {

// Monday 9 March 2026, 10:00 local time.
const QDateTime kStart(QDate(2026, 3, 9), QTime(10, 0), Qt::LocalTime);

struct BootRituals : ::testing::Test {
    WorldHarness h;
    std::shared_ptr<ScriptedRouter> models = std::make_shared<ScriptedRouter>();
    BootRituals() {
        // Router and clock are in place before a test first asks the harness for its world.
        h.router = models;
        h.clock.setWall(kStart);
    }
    World& w() {
        World& world = h.world();
        return world;
    }
    // A fresh start: no bubbles, the last run `daysAgo` days ago.
    void awayFor(double daysAgo) {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        // Counted in milliseconds so that parts of a day survive the cast: 1.5 days are
        // 129,600,000 ms.
        w().pet.stats.lastRunAt = kStart.addMSecs(-qint64(daysAgo * 86400 * 1000));
    }
    // Adds the showing bubble to the queued ones, which should equal the cursor when the lines
    // follow each other without a gap.
    double scheduledSeconds() {
        double total = w().pet.bubble ? w().pet.bubble->duration : 0;
        for (const auto& b : w().pet.bubbleQueue) total += b.duration;
        return total;
    }
    // Waits in real time with the event loop running, so pending model replies can be delivered; a
    // blocking sleep would hold them back.
    void settle(int ms = 50) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

}  // namespace

TEST(AbsenceRules, TiersBucketsAndDecisions) {
    const QDateTime now = kStart;
    // The lower border belongs to the tier: exactly 1, 3 and 7 days already count as short, medium
    // and long, while 23 hours are none. With -2 the last run lies two days in the future, as
    // after a clock set back, and counts as no absence.
    const std::pair<double, AbsenceTier> tiers[] = {{23.0 / 24, AbsenceTier::none}, {1, AbsenceTier::short_},
                                                    {2.9, AbsenceTier::short_},      {3, AbsenceTier::medium},
                                                    {6.9, AbsenceTier::medium},      {7, AbsenceTier::long_},
                                                    {-2, AbsenceTier::none}};
    for (const auto& [days, want] : tiers)
        EXPECT_EQ(AbsenceRules::absenceTier(now.addSecs(-qint64(days * 86400)), now, true, 1, 3, 7), want) << days;
    // Borders out of order: the first one reached, from long down, wins.
    EXPECT_EQ(AbsenceRules::absenceTier(now.addDays(-2), now, true, 5, 1, 2), AbsenceTier::long_);
    // Borders belong to the upper bucket here too: 35 is already "medio" and 85 already "caldo".
    const std::pair<double, AbsenceRelationshipBucket> buckets[] = {{34.9, AbsenceRelationshipBucket::freddo},
                                                                    {35, AbsenceRelationshipBucket::medio},
                                                                    {84.9, AbsenceRelationshipBucket::medio},
                                                                    {85, AbsenceRelationshipBucket::caldo}};
    for (const auto& [affinity, want] : buckets) EXPECT_EQ(AbsenceRules::bucketForAffinity(affinity), want) << affinity;
    EXPECT_EQ(AbsenceRules::relationshipLabel(60), "confidenziale");
    EXPECT_EQ(AbsenceRules::relationshipLabel(85), "complice");

    const QTimeZone tz = QTimeZone::systemTimeZone();
    // Builds a decision for a dream written the given hours ago, with a run yesterday, no dream
    // told yet and an age limit of 20 hours.
    const auto fresh = [&](double hoursAgo) {
        return AbsenceRules::dreamDecision(AbsenceTier::none, now.addDays(-1), std::nullopt,
                                           now.addMSecs(-qint64(hoursAgo * 3600 * 1000)), QString(" sogno \n"), 20, true, now, tz);
    };
    // Exactly 20 hours is still fresh, and the text comes back trimmed. One second more, 1/3600 of
    // an hour, is too old.
    EXPECT_EQ(fresh(20), (DreamRitualDecision{DreamRitualDecision::Kind::tellFragment, "sogno"}));
    EXPECT_EQ(fresh(20 + 1.0 / 3600).kind, DreamRitualDecision::Kind::degradeNoDream);
    EXPECT_EQ(AbsenceRules::dreamDecision(AbsenceTier::none, std::nullopt, std::nullopt, now.addSecs(-60), QString("x"), 20,
                                          true, now, tz)
                  .kind,
              DreamRitualDecision::Kind::tellFragment);  // a first run still tells the dream
}

TEST_F(BootRituals, CursorOffsetsFollowTheTier) {
    const std::pair<double, double> cases[] = {{0.5, 2.5}, {1.5, 5.0}, {4, 6.0}, {8, 13.0}};
    for (const auto& [days, seconds] : cases) {
        awayFor(days);
        w().pet.stats.lastDreamRitualAt = kStart;  // the dream already told today: only the greeting
        // The cursor is passed by reference and moves forward by the seconds the greeting takes,
        // so that whatever follows can start there.
        double cursor = 0;
        WorldAbsence::fireReturnGreeting(w(), w().pet.stats.lastRunAt, kStart, cursor);
        EXPECT_DOUBLE_EQ(cursor, seconds) << days;
        EXPECT_DOUBLE_EQ(scheduledSeconds(), seconds) << days;
    }
}

TEST_F(BootRituals, AShowingBubbleQueuesTheGreetingAtThePresent) {
    awayFor(0.1);
    w().pet.showBubble("già qui", 3, false);
    double cursor = 0;
    WorldAbsence::fireReturnGreeting(w(), w().pet.stats.lastRunAt, kStart, cursor);
    EXPECT_EQ(w().pet.bubble->text, "già qui");
    ASSERT_EQ(w().pet.bubbleQueue.size(), 1u);
    // The queued line keeps the present as its start time instead of being pushed behind the
    // showing bubble.
    EXPECT_DOUBLE_EQ(w().pet.bubbleQueue[0].startTime, h.clock.now());
    EXPECT_TRUE(w().pet.bubbleQueue[0].text.startsWith("ciao di nuovo, sono "));
}

TEST_F(BootRituals, LongAbsenceWritesTheRoundedNoteOnceAndAsksTheModel) {
    auto backend = std::make_shared<FakeLLMBackend>();
    // The replies are used in order: a line wrapped in quotes and spaces for the first greeting, a
    // service message for the second.
    backend->replies = {QString("  \"non è che mi sei mancato, è che mi annoiavo\"  "), QString("(Gemini: quota esaurita)")};
    models->backendForAll = backend;
    awayFor(7.4);
    double cursor = 0;
    EXPECT_EQ(WorldAbsence::fireReturnGreeting(w(), w().pet.stats.lastRunAt, kStart, cursor), AbsenceTier::long_);
    // 7.4 days round down to 7, in the note as well as in the prompt.
    EXPECT_TRUE(w().tarbikMD.contains(CannedPool::absenceReturnDiaryNote(AbsenceRules::bucketForAffinity(w().pet.stats.affinity), 7)));
    EXPECT_EQ(h.log->texts("affinity-diary").size(), 1);
    // The prompt goes out during the greeting itself; the reply needs the event loop, hence
    // settle() below.
    ASSERT_EQ(backend->prompts.size(), 1);
    EXPECT_TRUE(backend->prompts[0].contains("dopo 7 giorni in cui l'utente non si è fatto vivo"));
    settle();
    // The model's line arrives cleaned of its wrapping quotes.
    EXPECT_EQ(w().pet.bubbleQueue.back().text, "non è che mi sei mancato, è che mi annoiavo");

    // The same note again is not added, but the model is still asked; its service note never shows.
    const size_t queued = w().pet.bubbleQueue.size();
    // Set by hand, because awayFor() would also clear the queue whose growth is measured here.
    w().pet.stats.lastRunAt = kStart.addMSecs(-qint64(7.4 * 86400 * 1000));
    double again = 0;
    WorldAbsence::fireReturnGreeting(w(), w().pet.stats.lastRunAt, kStart, again);
    EXPECT_EQ(h.log->texts("affinity-diary").size(), 1);
    EXPECT_EQ(backend->prompts.size(), 2);
    settle();
    // A bubble is still up, so both greeting lines go to the queue. A shown service message would
    // make it three.
    EXPECT_EQ(w().pet.bubbleQueue.size(), queued + 2);  // the two greeting lines only
}

TEST_F(BootRituals, StartUpTellsTheDreamAfterTheGreetingOncePerDay) {
    w().tarbikMD = TarbikMDStore::addDream(QStringLiteral("volavo sopra un mare di tasti"), w().tarbikMD, 5, {}).value_or(w().tarbikMD);
    // Six hours old, well inside the time in which a dream is still told.
    w().pet.stats.lastDreamWrittenAt = kStart.addSecs(-6 * 3600);
    awayFor(1.5);
    w().handleBootGreetingsAndRituals();
    ASSERT_TRUE(w().pet.bubble);
    ASSERT_EQ(w().pet.bubbleQueue.size(), 2u);
    // 1.5 days is a short absence, whose greeting takes 5 seconds. The opener starts there and
    // lasts 3, so the dream itself follows at 8.
    EXPECT_DOUBLE_EQ(w().pet.bubbleQueue[0].startTime, h.clock.now() + 5.0);
    EXPECT_TRUE(CannedPool::dreamRitualOpenerLines.contains(w().pet.bubbleQueue[0].text));
    EXPECT_EQ(w().pet.bubbleQueue[1].text, "💤 volavo sopra un mare di tasti");
    EXPECT_DOUBLE_EQ(w().pet.bubbleQueue[1].startTime, h.clock.now() + 8.0);
    // The start moves the last run to now, but the greeting above still had to see the old date.
    EXPECT_EQ(w().pet.stats.lastRunAt, kStart);
    EXPECT_EQ(w().pet.stats.lastDreamRitualAt, kStart);

    // A second start the same day greets only.
    w().pet.bubble.reset();
    w().pet.bubbleQueue.clear();
    w().handleBootGreetingsAndRituals();
    EXPECT_TRUE(w().pet.bubbleQueue.empty());
    // The debug command forces it, and "debug: assenza 7.5" greets as eight days and comes back to now.
    WorldAbsence::debugForceDreamRitual(w());
    EXPECT_EQ(w().pet.bubbleQueue.size(), 1u);
    WorldAbsence::debugSimulateAbsence(w(), 7.5);
    // The simulated absence must not stay in the stats, or the next real start would greet for it
    // again.
    EXPECT_EQ(w().pet.stats.lastRunAt, kStart);
    EXPECT_TRUE(w().tarbikMD.contains(CannedPool::absenceReturnDiaryNote(AbsenceRules::bucketForAffinity(w().pet.stats.affinity), 8)));
}

// A model that answers at once: its line is queued as the greeting or the dream begins, and still
// comes after their lines, for its own time ("debug: assenza 9", "debug: sogno").
TEST_F(BootRituals, AQuickModelsLineFollowsTheGreetingAndTheDream) {
    auto backend = std::make_shared<FakeLLMBackend>();
    models->backendForAll = backend;
    h.placeOnGround();
    w().tarbikMD = TarbikMDStore::addDream(QStringLiteral("volavo sopra un mare di tasti"), w().tarbikMD, 5, {}).value_or(w().tarbikMD);
    w().pet.stats.lastDreamWrittenAt = kStart.addSecs(-6 * 3600);
    // The start field is a plain function pointer, so the lambdas in the rows can't capture
    // anything.
    struct Row {
        const char* name;
        void (*start)(World&);
        QString reply;
        double seconds;
    };
    const Row rows[] = {
        {"assenza 9", [](World& world) { WorldAbsence::debugSimulateAbsence(world, 9); },
         QStringLiteral("non è che mi sei mancato, è che mi annoiavo"), 6.0},
        {"sogno", [](World& world) { WorldAbsence::debugForceDreamRitual(world); },
         QStringLiteral("strano, i tasti erano tiepidi"), 5.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend->replies = {row.reply};
        row.start(w());
        // The reply is in before the first frame is drawn, which makes the model as quick as it
        // can be.
        settle();
        QStringList said;  // each line as it comes up
        int replyFrames = 0;
        // 25 seconds at 60 frames each. The longer row needs about 19: 13 for the greeting of a
        // long absence and 6 for the model's line.
        for (int i = 0; i < 25 * 60; ++i) {
            // Clock and world move by the same amount, since the start times of bubbles are read
            // from the clock.
            h.clock.advance(1.0 / 60);
            w().step(1.0 / 60);
            const std::optional<SpeechBubble>& b = w().pet.bubble;
            if (b && (said.isEmpty() || said.last() != b->text)) said << b->text;
            if (b && b->text == row.reply) ++replyFrames;
        }
        // Its two lines, then the model's.
        EXPECT_EQ(said.indexOf(row.reply), 2) << said.join(" | ").toStdString();
        // 6 seconds are 360 frames and 5.5 are 330; two may be lost to rounding at the edges.
        EXPECT_GE(replyFrames, int(row.seconds * 60) - 2);
    }
}

// A start after a real long absence with the local brain chosen: the greeting comes before the pet
// has looked at the local server, and the server is still asked for the extra line.
TEST(BootRitualsLocalBrain, TheLocalServerIsAskedBeforeItsFirstLookEnds) {
    FakeOllamaServer server;
    server.chatReply = QStringLiteral("non è che mi sei mancato, è che qui era tutto fermo");
    WorldHarness h;
    h.clock.setWall(kStart);
    // The address has to be in the defaults before the router that reads them is built.
    h.home.defaults().setString("ollama.baseURL", server.baseUrl());
    LLMSettings settings;
    settings.backend = LLMBackendKind::ollama;
    auto router = std::make_shared<LLMRouter>(settings, LLMRouterBackends::standard(), &h.home.defaults(), &h.clock);
    h.router = router;
    PetStats saved(kStart.addDays(-30));
    saved.lastRunAt = kStart.addMSecs(-qint64(7.6 * 86400 * 1000));
    // Stored before the world is made, so that it starts with a last run 7.6 days ago, which the
    // prompt rounds to 8.
    h.stats->saved = saved;
    // Without this the test could pass with a server already known and would not cover an early
    // greeting.
    ASSERT_TRUE(router->localStillUnknown());
    // Creating the world runs the start-up greeting; nothing else in this test triggers it.
    World& w = h.world();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.bodies("/api/chat").empty(); }, 30000)) << "the local server was never asked";
    EXPECT_TRUE(FakeOllamaServer::chatUserText(server.bodies("/api/chat").front()).contains("dopo 8 giorni"));
    // By the time of the check the line may still wait in the queue or already be showing.
    const auto said = [&] {
        for (const SpeechBubble& b : w.pet.bubbleQueue)
            if (b.text == server.chatReply) return true;
        return w.pet.bubble && w.pet.bubble->text == server.chatReply;
    };
    EXPECT_TRUE(QTest::qWaitFor(said, 30000));
    EXPECT_FALSE(router->localStillUnknown());
}
