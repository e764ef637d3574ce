/*
 * Checks what the pet says on its own: waking thoughts, dreams during sleep, and the reset that
 * makes it forget both. A thought or dream starts from the pet's state, may wait for a model, and
 * is delivered later through the event loop, so the tests look at both ends and at what happens in
 * between. The delivery has to respect whatever the pet is doing by then and any answer already on
 * show. Some tests use a scripted model, others a fake local server that records the requests it
 * gets, and some no model at all.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "Brain/Ollama/OllamaBackend.h"
#include "Core/Pet/OwedAnswers.h"
#include "Platform/Paths.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "support/ScriptedRandom.h"
#include "support/FakeOllamaServer.h"
#include "support/ProbedLocalRouter.h"
#include "support/ScriptedRouter.h"
#include "support/WorldFakes.h"

namespace {

// A world with a scripted router, with or without a model behind it. Passing false leaves the
// router without a backend, which makes the pet fall back on its own built-in lines. A test may
// still swap h.router, as long as it does so before the first world() call.
struct ThoughtHarness {
    WorldHarness h;
    std::shared_ptr<ScriptedRouter> router = std::make_shared<ScriptedRouter>();
    std::shared_ptr<FakeLLMBackend> model = std::make_shared<FakeLLMBackend>(QStringLiteral("modello finto"));
    explicit ThoughtHarness(bool withModel = true) {
        if (withModel) router->backendForAll = model;
        h.router = router;
        h.stats->saved = PetStats(h.clock.wallNow());
    }
    // The start-up greeting is not what these tests look at: it is cleared once.
    World& world() {
        World& w = h.world();
        if (!started) {
            w.pet.bubble.reset();
            w.pet.bubbleQueue.clear();
            h.voice->spoken.clear();
            started = true;
        }
        return w;
    }
    // Makes the clean-up in world() happen on the first call alone; later calls must not wipe
    // bubbles a test wants to look at.
    bool started = false;
    // Runs the event loop in 10 ms steps for up to about ten seconds. It gives up without failing
    // the test, so the condition has to be checked again by an assertion afterwards.
    void waitUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) QTest::qWait(10);
    }
};

// Creates the missing folders first, since opening a file for writing does not. The return type
// has to be void for ASSERT_TRUE to be usable here.
void writeSpontaneousFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(WorldSpontaneous, AForcedThoughtThinksThenSpeaks) {
    ThoughtHarness t;
    World& w = t.world();
    w.pet.setState(PetState::walk, 0);
    t.model->replies.push_back(QStringLiteral("  il desktop oggi sembra più largo  "));
    // Without a delay the thought could be finished before the thinking state and its dots are
    // checked.
    t.model->delayMs = 20;
    w.forceSpontaneous();
    EXPECT_EQ(w.pet.state, PetState::thinking);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("…"));
    EXPECT_EQ(w.pet.stateDuration, 60);  // a remote brain gets a minute
    t.waitUntil([&] { return w.pet.state != PetState::thinking; });
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("il desktop oggi sembra più largo"));
    // The spaces around the reply are gone, and the bubble is marked as the pet's own remark and
    // not an answer to anyone.
    EXPECT_TRUE(w.pet.bubble->isSpontaneous);
    EXPECT_EQ(w.spontaneous.lastSpontaneousText, QStringLiteral("il desktop oggi sembra più largo"));
    // With the voice on the thought is heard too.
    EXPECT_EQ(t.h.voice->spoken, QStringList{"il desktop oggi sembra più largo"});
    EXPECT_TRUE(t.model->prompts.front().contains(QStringLiteral("Tu sei")) ||
                t.model->prompts.front().contains(QStringLiteral("Tarbik")));

    // A busy pet says so and thinks nothing.
    w.pet.bubble.reset();
    // Sleep counts as busy even for a forced thought. The pet explains itself, and the number of
    // prompts shows that the model was not asked again.
    w.pet.setState(PetState::sleep, 10);
    w.forceSpontaneous();
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("aspetta, sono occupato!"));
    EXPECT_EQ(t.model->prompts.size(), 1);
}

TEST(WorldSpontaneous, ALateReplyNeverUndoesWhatThePetStartedSince) {
    for (const PetState later : {PetState::askingFeed, PetState::sleep}) {
        ThoughtHarness t;
        World& w = t.world();
        w.pet.setState(PetState::walk, 0);
        t.model->replies.push_back(QStringLiteral("pensiero in ritardo"));
        t.model->delayMs = 30;
        w.forceSpontaneous();
        // Clears the thinking dots and moves the pet on while the request is still open, as a
        // dropped file or falling asleep would.
        w.pet.bubble.reset();
        w.pet.setState(later, 120);
        // Well past the 30 ms delay, so the reply has come in and been refused by the time the
        // state is checked.
        QTest::qWait(100);
        EXPECT_EQ(w.pet.state, later);
        EXPECT_FALSE(w.pet.bubble && w.pet.bubble->text == QStringLiteral("pensiero in ritardo"));
    }
}

TEST(WorldSpontaneous, NothingIsSaidWhileSwitchedOffOrBeforeTheTimer) {
    ThoughtHarness t;
    World& w = t.world();
    w.pet.setState(PetState::walk, 0);
    w.pet.bubble.reset();
    // The thought is due 100 seconds from here and the clock then jumps 200, so the timer has run
    // out in every step below and something else must be holding the pet back.
    w.spontaneous.lastSpontaneousFire = t.h.clock.now();
    w.spontaneous.nextSpontaneousDelay = 100;
    w.personality.spontaneousEnabled = false;
    t.h.clock.advance(200);
    w.tickSpontaneous(1.0 / 60);
    EXPECT_FALSE(w.pet.bubble);
    EXPECT_EQ(w.spontaneous.nextSpontaneousDelay, 100);  // the timer is left alone

    // Dropped files waiting: the thought waits too.
    w.personality.spontaneousEnabled = true;
    w.pet.pendingFiles.push_back(PendingFile(QUrl::fromLocalFile(QStringLiteral("/tmp/cibo.txt"))));
    w.tickSpontaneous(1.0 / 60);
    EXPECT_FALSE(w.pet.bubble);
    // The last firing is still 200 seconds ago: waiting files put the thought off without using it
    // up, so it can come as soon as they are gone.
    EXPECT_EQ(w.spontaneous.lastSpontaneousFire, t.h.clock.now() - 200);

    // A silent pet (talkativeness 0) rolls, says nothing and restarts its timer.
    w.pet.pendingFiles.clear();
    w.personality.talkativeness = 0;
    w.tickSpontaneous(1.0 / 60);
    EXPECT_FALSE(w.pet.bubble);
    EXPECT_EQ(w.spontaneous.lastSpontaneousFire, t.h.clock.now());
}

TEST(WorldDreams, ASleepingPetDreamsIntoItsDiaryOnce) {
    ThoughtHarness t(false);  // the zero brain dreams at once from its desires
    World& w = t.world();
    w.pet.setState(PetState::sleep, 600);
    w.pet.stateTimer = 4;
    // Lets the gap before a dream run out, leaving the time asleep as the one thing that blocks
    // the first attempt. stateTimer does not follow the fake clock and is set by hand.
    t.h.clock.advance(300);
    w.maybeStartDream();
    EXPECT_FALSE(w.spontaneous.dreamInFlight);
    EXPECT_FALSE(w.pet.bubble);  // 4 s of sleep is not enough
    w.pet.stateTimer = 6;
    w.maybeStartDream();
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_TRUE(w.pet.bubble->text.startsWith(QStringLiteral("💤 ")));
    // The emoji takes two UTF-16 units in a QString and the space one more, so the dream's text
    // starts at index 3.
    const QString dream = w.pet.bubble->text.mid(3);
    EXPECT_TRUE(TarbikMDStore::parseDreams(w.tarbikMD).contains(dream));
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 1);
    // Each dream draws the pause before the next, between three and six minutes.
    EXPECT_GE(w.spontaneous.nextDreamGap, 180);
    EXPECT_LE(w.spontaneous.nextDreamGap, 360);

    // The same dream again is shown but written only once.
    w.deliverDream(dream, false);
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 1);
    // A dream that arrives after waking is dropped.
    w.pet.setState(PetState::walk, 0);
    const QString diary = w.tarbikMD;
    w.deliverDream(QStringLiteral("un sogno tardivo"), true);
    EXPECT_EQ(w.tarbikMD, diary);
    EXPECT_TRUE(t.h.log->texts("dream").last().startsWith("delivered-while-awake :: scartato (fromLLM=true)"));
}

// The pet's own line, a dream or a thought it was thinking, never cuts short an answer on show:
// the answer keeps its time, and the pet's line follows it.
TEST(WorldDreams, AnAnswerOnShowIsNotCutShortByTheSleepersDreamOrAThought) {
    const QString answer = QStringLiteral("🔧 V8 Debug: usa wilt / expire / spawn");
    // The answer must still be the current bubble, and the pet's line must be the single entry
    // waiting behind it: neither lost nor queued twice.
    const auto expectAnswerThen = [&](World& w, const QString& own) {
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, answer);
        ASSERT_EQ(w.pet.bubbleQueue.size(), 1u);
        EXPECT_EQ(w.pet.bubbleQueue.back().text, own);
    };
    {
        ThoughtHarness t(false);
        World& w = t.world();
        w.pet.setState(PetState::sleep, 600);
        OwedAnswers::showNow(w.pet, answer, 6);
        // Half a second into the six the answer was given, so it is certainly still on show when
        // the dream arrives.
        t.h.clock.advance(0.5);
        w.deliverDream(QStringLiteral("mi piacerebbe assaggiare un font, magari un corsivo"), false);
        expectAnswerThen(w, QStringLiteral("💤 mi piacerebbe assaggiare un font, magari un corsivo"));
    }
    {
        ThoughtHarness t;
        World& w = t.world();
        w.pet.setState(PetState::walk, 0);
        t.model->replies.push_back(QStringLiteral("il desktop oggi sembra più largo"));
        // Leaves time to put the answer up while the pet is still thinking, so the thought comes
        // back to find the bubble taken.
        t.model->delayMs = 50;
        w.forceSpontaneous();
        // The answer to a line typed meanwhile takes the place of the thinking dots.
        OwedAnswers::showNow(w.pet, answer, 6);
        t.waitUntil([&] { return w.pet.state != PetState::thinking; });
        expectAnswerThen(w, QStringLiteral("il desktop oggi sembra più largo"));
    }
}

TEST(WorldReset, LettingGoRestoresTheSeedAndKeepsTheUsersSettings) {
    WorldHarness h;
    h.stats->saved = PetStats(h.clock.wallNow());
    World& w = h.world();
    const QString base = Paths::dataDir();
    // Building the world has already stored a snapshot of the starting personality and diary,
    // which the reset later goes back to.
    ASSERT_TRUE(QFile::exists(base + "/defaults/personality.json"));
    ASSERT_TRUE(QFile::exists(base + "/defaults/tarbik.md"));

    PersonalitySettings p = w.personality;
    p.name = QStringLiteral("Pippo");
    w.updatePersonality(p);
    // From here to the log file the pet gets a history of every kind the reset must deal with: a
    // new name, a memory, possessions, a last remark, and files that either stay or go.
    w.memory.addMilestone(Milestone{h.clock.wallNow(), QStringLiteral("qualcosa")}, 100);
    w.pet.stats.carrots = 7;
    w.pet.stats.affinity = 50;
    w.spontaneous.lastSpontaneousText = QStringLiteral("ciao");
    writeSpontaneousFile(base + "/personality.en.json", "{\"personality\":\"x\"}");
    writeSpontaneousFile(base + "/llm.json", "{}");
    writeSpontaneousFile(base + "/llm-logs/old.log", "x");
    // A snapshot that lost its diary still lets the pet go: the seed's diary stands in.
    QFile::remove(base + "/defaults/tarbik.md");

    w.resetToDefaults();
    EXPECT_EQ(w.personality, PersonalitySettings());
    EXPECT_EQ(PersonalityStore::load(), PersonalitySettings());
    EXPECT_EQ(w.tarbikMD, TarbikMDStore::generateFrom(PersonalitySettings()));
    EXPECT_TRUE(w.memory.milestones.empty());
    EXPECT_EQ(w.pet.stats.carrots, 0);
    EXPECT_EQ(w.pet.stats.affinity, 0);
    EXPECT_EQ(w.pet.stats.bornAt, h.clock.wallNow());
    EXPECT_FALSE(w.spontaneous.lastSpontaneousText);
    // The built-in brain keeps its own copy of the name, which must go back as well or the pet
    // would still answer as Pippo.
    EXPECT_EQ(w.services().router->zero().petName, "Tarbik");
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("ho dimenticato tutto. ricomincio da zero. 🌱"));
    // The user's model settings and the translated personality survive, while the logs are emptied
    // and their folder is kept for new ones.
    EXPECT_TRUE(QFile::exists(base + "/personality.en.json"));
    EXPECT_TRUE(QFile::exists(base + "/llm.json"));
    EXPECT_FALSE(QFile::exists(base + "/llm-logs/old.log"));
    EXPECT_TRUE(QDir(base + "/llm-logs").exists());
    EXPECT_EQ(h.log->texts("reset"), QStringList{"tarbik has been let go and reborn from defaults"});

    // A second reset gives the same pet.
    w.resetToDefaults();
    EXPECT_EQ(w.personality, PersonalitySettings());
    EXPECT_EQ(h.log->texts("reset").size(), 2);
}

TEST(WorldSpontaneous, ALocalModelGetsThePromptOfItsSizeClass) {
    FakeOllamaServer server;
    server.installed = {"prova-tiny:latest", "prova:3b", "prova:latest"};
    server.chatReply = QStringLiteral("che bella luce oggi sullo schermo");
    struct Case {
        const char* model;
        const char* marker;
    };
    // Each model name is paired with a phrase found in just one of the three prompts, so the
    // request itself shows which prompt was used.
    const Case cases[] = {{"prova-tiny:latest", "a tiny virtual pet on the user's desktop"},
                          {"prova:3b", "un piccolo pet virtuale sul desktop Linux"},
                          {"prova:latest", "Tua identità: "}};
    for (const Case& c : cases) {
        // Hands out the same backend whatever the task, so the thought is sure to go to the model
        // under test.
        struct LocalRouter final : BasicModelRouter {
            std::shared_ptr<LLMBackend> local;
            std::shared_ptr<LLMBackend> backend(LLMTask) override { return local; }
        };
        ThoughtHarness t(false);
        auto router = std::make_shared<LocalRouter>();
        // The backend is given the generate address, yet its requests are counted under /api/chat,
        // where the fake server receives them.
        router->local = std::make_shared<OllamaBackend>(QUrl(server.baseUrl() + "/api/generate"), QString(c.model));
        t.h.router = router;
        World& w = t.world();
        w.pet.setState(PetState::walk, 0);
        // The server is shared by all three cases and keeps its old requests, so each case counts
        // from where the last one stopped.
        const size_t before = server.bodies("/api/chat").size();
        w.forceSpontaneous();
        // Both conditions are needed: the request shows the prompt was sent, and leaving the
        // thinking state shows the reply was handled before this world goes away.
        t.waitUntil([&] { return server.bodies("/api/chat").size() > before && w.pet.state != PetState::thinking; });
        const auto bodies = server.bodies("/api/chat");
        ASSERT_EQ(bodies.size(), before + 1) << c.model;
        EXPECT_EQ(bodies.back()["model"], c.model);
        EXPECT_NE(bodies.back().dump().find(c.marker), std::string::npos) << c.model << ": " << bodies.back().dump();
    }
}

// A local model's dream and thought reach the bubble, the diary and the grown lines as cleaned as
// its chat replies would be: no statistics clause before them, no Markdown marks inside.
TEST(WorldDreams, ALocalModelsDreamAndThoughtComeOutClean) {
    FakeOllamaServer server;
    // Holds one of each thing to be removed: a clause of system figures at the start, backticks,
    // and strike-through marks. The words between the marks must survive.
    server.chatReply = QStringLiteral("(CPU 12%, RAM 40%) Certo, ecco `la risposta` e ~~vecchia~~");
    const QString clean = QStringLiteral("Certo, ecco la risposta e vecchia");
    ThoughtHarness t(false);
    // Takes the harness and so has to come before world(). The check after it makes sure the local
    // model was really found, or the pet would dream without it.
    auto router = probedLocalRouter(t.h, server.baseUrl());
    ASSERT_TRUE(router->localBrainUsable());
    World& w = t.world();

    w.pet.setState(PetState::sleep, 600);
    w.pet.stateTimer = 6;
    t.h.clock.advance(300);
    w.maybeStartDream();
    t.waitUntil([&] { return !w.spontaneous.dreamInFlight; });
    // waitUntil also returns when time runs out; going on with a dream still open would make the
    // checks below misleading.
    ASSERT_FALSE(w.spontaneous.dreamInFlight);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("💤 ") + clean);
    EXPECT_TRUE(TarbikMDStore::parseDreams(w.tarbikMD).contains(clean)) << w.tarbikMD.toStdString();
    // The saved diary is checked too, so the cleaning must come before the write and not just
    // before the display.
    EXPECT_TRUE(TarbikMDStore::parseDreams(TarbikMDStore::loadOrCreate(w.personality)).contains(clean));
    EXPECT_EQ(t.h.log->texts("dream").last(), QStringLiteral("fromLLM=true :: ") + clean);

    // The dream's bubble would still be on show, and a thought that finds the bubble taken may
    // queue behind it instead of appearing.
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.pet.setState(PetState::walk, 0);
    w.forceSpontaneous();
    t.waitUntil([&] { return w.pet.state != PetState::thinking; });
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, clean);
    // The remembered text is the cleaned one as well, so stray marks can't come back through
    // whatever reads it later.
    EXPECT_EQ(w.spontaneous.lastSpontaneousText, clean);
}
