#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "Core/Chat/ChatRouter.h"
#include "Core/Food/FoodReply.h"
#include "Services/Food/FileReader.h"
#include "Services/Food/FoodMover.h"
#include "Storage/MemoryStore.h"
#include "support/ChatFakes.h"
#include "support/FakeLLMBackend.h"
#include "support/FakeOllamaServer.h"
#include "support/ProbedLocalRouter.h"
#include "support/WorldFakes.h"

namespace {

// Every task goes to one scripted backend.
class DescribeRouter final : public BasicModelRouter {
public:
    std::shared_ptr<FakeLLMBackend> fake = std::make_shared<FakeLLMBackend>();
    std::shared_ptr<LLMBackend> backend(LLMTask task) override {
        tasks.push_back(task);
        return fake;
    }
    std::vector<LLMTask> tasks;
};

QString makeFile(const TempHome& home, const QString& name, const QByteArray& bytes) {
    const QString path = home.path() + "/desk/" + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QUrl urlOf(const QString& path) { return QUrl::fromLocalFile(path); }

void settle(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) QTest::qWait(5);
}

}  // namespace

TEST(FoodReply, SplitsTheTagFromTheSentence) {
    const FoodReply a = FoodReply::split("uh, un PDF di ricette!\n[DNA: bio 0.9, pop 0.1]");
    EXPECT_EQ(a.description, "uh, un PDF di ricette!");
    EXPECT_EQ(a.dnaTag, "[DNA: bio 0.9, pop 0.1]");
    const FoodReply b = FoodReply::split("[dna: cyber 1.0]  ah, codice!  ");
    EXPECT_EQ(b.description, "ah, codice!");
    EXPECT_EQ(b.dnaTag, "[dna: cyber 1.0]");
    const FoodReply c = FoodReply::split("  senza tag ");
    EXPECT_EQ(c.description, "  senza tag ");
    EXPECT_FALSE(c.dnaTag);
    EXPECT_EQ(FoodReply::fileNameForEatLine(QString(40, 'a')), QString(22, 'a') + "…");
    EXPECT_EQ(FoodReply::fileNameForEatLine(QString(24, 'a')), QString(24, 'a'));
}

TEST(WorldDroppedFiles, EatQueuesInOrderAndWorkGoesToTheWorker) {
    WorldHarness h;
    World& w = h.world();
    w.pet.bubble.reset();
    w.processDroppedFiles({urlOf("/a"), urlOf("/b"), urlOf("/a")}, DroppedFileIntent::eat());
    ASSERT_EQ(w.pet.pendingFiles.size(), 3u);
    EXPECT_EQ(w.pet.pendingFiles[2].url, urlOf("/a"));
    EXPECT_FALSE(w.pet.bubble);
    w.processDroppedFiles({}, DroppedFileIntent::eat());
    EXPECT_EQ(w.pet.pendingFiles.size(), 3u);
    h.home.defaults().setBool("worker.enabled", false);
    w.processDroppedFiles({urlOf("/a")}, DroppedFileIntent::work("rifai"));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("🛠️ il worker è disattivato — attivalo in Impostazioni → Worker"));
    EXPECT_FALSE(w.worker.workerBusy);
    h.home.defaults().setBool("worker.enabled", true);
    w.processDroppedFiles({urlOf("/a")}, DroppedFileIntent::work("rifai"));
    EXPECT_TRUE(w.worker.workerBusy);
    ASSERT_FALSE(w.memory.chat.empty());
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("🛠️ lavoraci su a: rifai"));
    EXPECT_TRUE(h.chat->answered.empty());
}

TEST(WorldDroppedFiles, SummaryReadsTextAndListsWhatItSkipped) {
    WorldHarness h;
    h.placeOnGround();
    World& w = h.world();
    w.pet.setState(PetState::walk, 0);
    const QString a = makeFile(h.home, "a.txt", "ciao mondo");
    const QString b = makeFile(h.home, "b.png", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10));
    const QString c = makeFile(h.home, "c.log", QByteArray(200 * 1024, 'l'));
    const QString exact = makeFile(h.home, "esatto.txt", QByteArray(102400, 'e'));
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.processDroppedFiles({urlOf(a), urlOf(b), urlOf(c)}, DroppedFileIntent::summarize());
    // The files are read off the main thread; the request follows.
    settle([&] { return !h.chat->answered.empty(); });
    ASSERT_EQ(h.chat->answered.size(), 1u);
    EXPECT_EQ(h.chat->answered[0].text, "📝 cosa c'è in a.txt, b.png, c.log?");
    EXPECT_TRUE(h.chat->answered[0].bypassRegistry);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "ho saltato: b.png (non testuale), c.log (troppo grande)");

    // Only oversize or binary files: no model call.
    w.pet.bubble.reset();
    w.processDroppedFiles({urlOf(c)}, DroppedFileIntent::summarize());
    settle([&] { return w.pet.bubble.has_value(); });
    EXPECT_EQ(h.chat->answered.size(), 1u);
    EXPECT_EQ(w.pet.bubble->text, "non riesco a leggerli (binari o troppo grandi)");
    // Exactly 100 KiB is read; the request travels unchanged as the user's message.
    w.processDroppedFiles({urlOf(exact)}, DroppedFileIntent::customPrompt("traduci"));
    settle([&] { return h.chat->answered.size() == 2u; });
    ASSERT_EQ(h.chat->answered.size(), 2u);
    EXPECT_EQ(h.chat->answered[1].text, "traduci");
}

// A question about dropped files, some of them skipped, answered by a model at once: the word on
// what was skipped is read for its whole time before the thinking dots or the answer take its place.
TEST(WorldDroppedFiles, TheSkipNoteIsReadInFullBeforeTheAnswer) {
    auto models = std::make_shared<ScriptedModelRouter>();
    models->backend = std::make_shared<ScriptedBackend>();
    models->backend->replies = {QStringLiteral("è una ricetta di pasta al pomodoro")};
    WorldHarness h;
    h.router = models;
    h.semantic = std::make_shared<FakeSemanticMemory>();
    h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
    World& w = h.world();
    h.placeOnGround();
    w.pet.setState(PetState::walk, 0);
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    const QList<QUrl> dropped = {urlOf(makeFile(h.home, "a.txt", "ciao mondo")),
                                 urlOf(makeFile(h.home, "b.png", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10))),
                                 urlOf(makeFile(h.home, "c.log", QByteArray(102'401, 'l'))),
                                 urlOf(makeFile(h.home, "ricetta.txt", "pasta, pomodoro, basilico"))};
    w.processDroppedFiles(dropped, DroppedFileIntent::customPrompt(QStringLiteral("Cosa c'è nel testo?")));
    const QString note = QStringLiteral("ho saltato: b.png (non testuale), c.log (troppo grande)");
    const QString answer = QStringLiteral("è una ricetta di pasta al pomodoro");
    QStringList said;
    std::map<QString, int> frames;
    for (int i = 0; i < 14 * 60; ++i) {
        QCoreApplication::processEvents();
        if (w.pet.bubble) {
            if (said.isEmpty() || said.last() != w.pet.bubble->text) said << w.pet.bubble->text;
            ++frames[w.pet.bubble->text];
        }
        h.clock.advance(1.0 / 60);
        w.step(1.0 / 60);
    }
    ASSERT_EQ(models->backend->prompts.size(), 1);
    ASSERT_GE(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_EQ(said[0], note) << said.join(" | ").toStdString();
    EXPECT_GE(frames[note], 3 * 60 - 2);
    EXPECT_EQ(said[1], answer) << said.join(" | ").toStdString();
    EXPECT_GE(frames[answer], 8 * 60 - 2);
}

TEST(WorldDroppedFiles, PipesSocketsAndDevicesAreRefusedWithoutReadingThem) {
    WorldHarness h;
    World& w = h.world();
    const QString fifo = h.home.path() + "/tubo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = makeFile(h.home, "nota.txt", "ciao");
    struct Case {
        const char* name;
        QString path;
    };
    // A named pipe would hold an open (and the frame) until a writer came; a device never ends.
    for (const Case& c : {Case{"pipe", fifo}, Case{"device", "/dev/zero"}, Case{"terminal", "/dev/tty"}}) {
        SCOPED_TRACE(c.name);
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.pendingFiles.clear();
        for (const DroppedFileIntent& intent : {DroppedFileIntent::eat(), DroppedFileIntent::summarize()}) {
            w.processDroppedFiles({urlOf(c.path)}, intent);
            EXPECT_TRUE(w.pet.pendingFiles.empty());
            ASSERT_TRUE(w.pet.bubble);
            EXPECT_TRUE(w.pet.bubble->text.contains("non è un file vero")) << w.pet.bubble->text.toStdString();
        }
        EXPECT_TRUE(h.chat->answered.empty());
        EXPECT_TRUE(FileReader::isSpecialFile(c.path));
        EXPECT_TRUE(FileReader::snippet(c.path, 100).asBinary());
    }
    // Beside a real file, only the special one is left out.
    w.pet.pendingFiles.clear();
    w.feedFiles({urlOf(fifo), urlOf(text)});
    ASSERT_EQ(w.pet.pendingFiles.size(), 1u);
    EXPECT_EQ(w.pet.pendingFiles[0].url, urlOf(text));
    EXPECT_FALSE(FileReader::isSpecialFile(text));
    EXPECT_FALSE(FileReader::isSpecialFile(h.home.path()));
}

TEST(WorldEating, DescribeAskEatTrash) {
    WorldHarness h;
    auto router = std::make_shared<DescribeRouter>();
    router->fake->replies.push_back(QStringLiteral("uh, una ricetta!\n[DNA: bio 1.0]"));
    router->fake->delayMs = 20;
    h.router = router;
    h.placeOnGround();
    World& w = h.world();
    const QString path = makeFile(h.home, "ricetta.txt", "farina e uova");
    w.pet.stats.hunger = 10;
    w.pet.stats.happiness = 95;
    w.feedFiles({urlOf(path)});
    w.pet.setState(PetState::walk, 0);
    h.run(1.0 / 60);
    EXPECT_EQ(w.pet.state, PetState::thinking);
    // The file is tasted off the main thread, then the model is asked.
    settle([&] { return w.pet.pendingFiles.front().description.has_value(); });
    ASSERT_EQ(router->tasks.size(), 1u);
    EXPECT_EQ(router->tasks[0], LLMTask::fileDescribe);
    ASSERT_TRUE(w.pet.pendingFiles.front().description);
    EXPECT_TRUE(router->fake->prompts[0].contains("Nome file: \"ricetta.txt\"\nTipo: testo\nInizio del contenuto:\n```\nfarina e uova\n```"));
    EXPECT_EQ(w.pet.pendingFiles.front().dnaTag, "[DNA: bio 1.0]");
    EXPECT_EQ(w.pet.pendingFiles.front().contentSnippet, "farina e uova");
    EXPECT_EQ(w.pet.state, PetState::walk);

    h.run(1.0 / 60);
    ASSERT_EQ(w.pet.state, PetState::askingFeed);
    EXPECT_EQ(w.pet.bubble->text, "uh, una ricetta!");
    w.userAnswers(true);
    // The file is moved off the main thread; the meal starts when it is gone.
    settle([&] { return w.pet.state == PetState::eat; });
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QDir(h.home.path()).entryList().isEmpty());
    EXPECT_EQ(w.pet.state, PetState::eat);
    ASSERT_FALSE(w.memory.food.empty());
    EXPECT_EQ(w.memory.food.back().filename, "ricetta.txt");
    EXPECT_TRUE(w.memory.food.back().accepted);
    EXPECT_EQ(MemoryStore::load().food.size(), w.memory.food.size());

    h.run(1.7);
    EXPECT_EQ(w.pet.state, PetState::walk);
    // Capped at 0 and 100, then a few frames of ordinary life.
    EXPECT_NEAR(w.pet.stats.hunger, 0, 0.1);
    EXPECT_NEAR(w.pet.stats.happiness, 100, 0.1);
    EXPECT_EQ(w.pet.stats.filesEaten, 1);
    EXPECT_EQ(h.sounds->played.count("Pop"), 1);
}

// A local model's description becomes the question as cleaned as its chat replies would be: no
// statistics clause before it, no Markdown marks inside; its realm tag is still taken.
TEST(WorldEating, ALocalModelsQuestionComesOutClean) {
    FakeOllamaServer server;
    server.chatReply = QStringLiteral("(CPU 12%, RAM 40%) Certo, ecco `la risposta` e ~~vecchia~~\n[DNA: fluid 1.0]");
    WorldHarness h;
    auto router = probedLocalRouter(h, server.baseUrl());
    ASSERT_TRUE(router->localBrainUsable());
    h.placeOnGround();
    World& w = h.world();
    w.feedFiles({urlOf(makeFile(h.home, "poesia.txt", "m'illumino d'immenso"))});
    w.pet.setState(PetState::walk, 0);
    h.run(1.0 / 60);
    settle([&] { return w.pet.pendingFiles.front().description.has_value(); });
    ASSERT_TRUE(w.pet.pendingFiles.front().description);
    EXPECT_EQ(w.pet.pendingFiles.front().dnaTag, "[DNA: fluid 1.0]");
    h.run(1.0 / 60);
    ASSERT_EQ(w.pet.state, PetState::askingFeed);
    EXPECT_EQ(w.pet.bubble->text, "Certo, ecco la risposta e vecchia");
}

// A starving pet given a file leaves whatever it was doing and starts describing it in the next
// frame (in the air it lands first), and asks about that file as soon as it is described.
TEST(WorldEating, FoodIsTakenUpWhateverThePetWasDoing) {
    struct Case {
        const char* name;
        std::function<void(World&)> setUp;
        double settle;  // simulated seconds before the pet must be thinking
    };
    const std::vector<Case> cases = {
        {"asleep", [](World& w) { w.pet.setState(PetState::sleep, 25); }, 1.0 / 60},
        {"sitting", [](World& w) { w.pet.setState(PetState::idle(IdleAction::sit), 30); }, 1.0 / 60},
        {"collapsed", [](World& w) { w.pet.setState(PetState::collapsed, 0); }, 1.0 / 60},
        {"after-meal rest", [](World& w) { w.pet.setState(PetState::relaxing, 15 * 60); }, 1.0 / 60},
        {"hiding", [](World& w) { w.pet.setState(PetState::hiding, 600); }, 1.0 / 60},
        {"drinking", [](World& w) { w.pet.setState(PetState::drinking, 6); }, 1.0 / 60},
        {"yoga", [](World& w) { w.pet.setState(PetState::yoga, 120); }, 1.0 / 60},
        {"asking about logs",
         [](World& w) {
             w.pet.pendingLogSnack = {QUrl::fromLocalFile("/tmp/vecchio.log")};
             w.pet.setState(PetState::askingSelfSnack, 60);
         },
         1.0 / 60},
        {"signature move",
         [](World& w) {
             w.pet.setState(PetState::walk, 0);
             w.pet.signatureMove = QStringLiteral("dance");
             w.pet.signatureMoveStart = w.clock().now();
             w.pet.signatureMoveDuration = 600;
             w.pet.signatureMoveLoop = true;
         },
         1.0 / 60},
        {"falling", [](World& w) {
             w.pet.y += 200;
             w.pet.surface.reset();
             w.pet.setState(PetState::fall, 0);
         },
         3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldHarness h;
        auto router = std::make_shared<DescribeRouter>();
        router->fake->replies.push_back(QStringLiteral("un file di testo"));
        h.router = router;
        h.home.defaults().setBool("HardwareReactions.enabled", false);
        h.placeOnGround();
        World& w = h.world();
        w.pet.stats.hunger = 100;
        c.setUp(w);
        const QString path = makeFile(h.home, "nota.txt", "ciao");
        w.feedFiles({urlOf(path)});
        const auto onIt = [&] { return w.pet.state == PetState::thinking || w.pet.state == PetState::askingFeed; };
        for (int i = 0; i < int(c.settle * 60) + 1 && !onIt(); ++i) h.run(1.0 / 60);
        EXPECT_TRUE(onIt()) << w.pet.state.debugName().toStdString();
        EXPECT_FALSE(w.pet.signatureMove);
        EXPECT_TRUE(w.pet.pendingLogSnack.empty());
        // The model's description comes back and the pet asks about this file.
        settle([&] { return w.pet.pendingFiles.front().description.has_value(); });
        h.run(1.0 / 60);
        EXPECT_EQ(w.pet.state, PetState::askingFeed) << w.pet.state.debugName().toStdString();
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, "un file di testo");
    }
}

TEST(WorldEating, NoAnswerTimeOutsAndFailures) {
    WorldHarness h;
    auto router = std::make_shared<DescribeRouter>();
    router->fake->replies.push_back(std::nullopt);
    h.router = router;
    h.placeOnGround();
    World& w = h.world();
    const QString path = makeFile(h.home, "x.dat", "??");
    w.feedFiles({urlOf(path)});
    w.pet.setState(PetState::walk, 0);
    h.run(1.0 / 60);
    settle([&] { return w.pet.pendingFiles.front().description.has_value(); });
    EXPECT_EQ(w.pet.pendingFiles.front().description, "non sono sicuro di cosa sia");

    // "No" leaves the file and records the refusal.
    h.run(1.0 / 60);
    ASSERT_EQ(w.pet.state, PetState::askingFeed);
    w.userAnswers(false);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(w.memory.food.back().accepted);
    EXPECT_EQ(w.pet.bubble->text, "ok, lo lascio dov'è");
    // A yes while walking does nothing.
    w.feedFiles({urlOf(path)});
    w.userAnswers(true);
    EXPECT_EQ(w.pet.pendingFiles.size(), 1u);

    // A file that vanished before the yes: no meal, no record.
    w.pet.pendingFiles.front().description = QStringLiteral("boh");
    QFile::remove(path);
    h.run(1.0 / 60);
    ASSERT_EQ(w.pet.state, PetState::askingFeed);
    const size_t before = w.memory.food.size();
    w.userAnswers(true);
    settle([&] { return w.pet.state != PetState::thinking; });
    EXPECT_EQ(w.pet.bubble->text, "non riesco a mangiarlo!");
    EXPECT_EQ(w.memory.food.size(), before);
    EXPECT_EQ(w.pet.stats.filesEaten, 0);
}

TEST(WorldEating, ThinkingTimesOutAndALateReplyStillCounts) {
    WorldHarness h;
    auto router = std::make_shared<DescribeRouter>();
    router->fake->replies.push_back(QStringLiteral("tardi!"));
    router->fake->delayMs = 60;
    h.router = router;
    h.placeOnGround();
    World& w = h.world();
    const QString path = makeFile(h.home, "lento.txt", "zzz");
    w.feedFiles({urlOf(path)});
    w.pet.setState(PetState::walk, 0);
    h.run(1.0 / 60);
    ASSERT_EQ(w.pet.state, PetState::thinking);
    h.run(95.1, 0.5);
    EXPECT_EQ(w.pet.state, PetState::askingFeed);
    EXPECT_EQ(w.pet.bubble->text, "non sono riuscito a leggerlo");
    settle([&] { return w.pet.pendingFiles.front().description == QStringLiteral("tardi!"); });
    EXPECT_EQ(w.pet.pendingFiles.front().description, "tardi!");
    h.run(1.0 / 60);
    EXPECT_EQ(w.pet.bubble->text, "tardi!");
    // Unanswered for 120 s: the file is dropped and stays where it is.
    h.run(120.5, 0.5);
    EXPECT_TRUE(w.pet.pendingFiles.empty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(WorldEating, GrowthIsAnnouncedAfterTheEatLine) {
    WorldHarness h;
    h.placeOnGround();
    World& w = h.world();
    h.home.defaults().setBool("PetSounds.enabled", false);
    const int stage = w.pet.stats.stage();
    while (PetStats::stageForXP(w.pet.stats.xp + 1) == stage) ++w.pet.stats.xp;
    w.pet.lastAnnouncedStage = stage;
    w.pet.currentEatName = QString(40, 'n');
    w.pet.setState(PetState::eat, 1.6);
    h.run(1.7);
    EXPECT_TRUE(h.sounds->played.isEmpty());
    EXPECT_EQ(w.pet.lastAnnouncedStage, stage + 1);
    ASSERT_FALSE(w.pet.bubbleQueue.empty());
    EXPECT_EQ(w.pet.bubbleQueue.back().text, "sono cresciuto! ora sono " + PetStats::stageName(stage + 1));
    EXPECT_EQ(w.memory.milestones.back().text, "cresciuto a " + PetStats::stageName(stage + 1));
}

TEST(WorldLogMeal, ManualPurgeEatsTheOldestHalf) {
    WorldHarness h;
    World& w = h.world();
    w.pet.bubble.reset();
    w.performManualLogPurge();
    EXPECT_EQ(w.pet.bubble->text, "non ho log vecchi da mangiare!");

    const QString dir = h.home.path() + "/data/Gorvantile/llm-logs/";
    QDir().mkpath(dir);
    for (int i = 0; i < 5; ++i) {
        QFile f(dir + QString("old%1.log").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        QTest::qWait(15);
    }
    const int happiness = int(w.pet.stats.happiness);
    w.pet.bubble.reset();
    w.performManualLogPurge();
    EXPECT_EQ(World::listLogsByDateAscending().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(dir + "old0.log"));
    EXPECT_EQ(w.pet.stats.logsEaten, 2);
    EXPECT_EQ(int(w.pet.stats.happiness), std::min(100, happiness + 4));
    EXPECT_EQ(w.pet.currentEatName, "log_old_x2");
    const QStringList eatLines = {"gnam, 2 log dimenticati", "fatto, 2 log nel cestino, mi sento più leggero",
                                  "ho rimosso 2 vecchie memorie", "*ruttino digitale* 2 log meno",
                                  "bye-bye 2 log polverosi"};
    EXPECT_TRUE(eatLines.contains(w.pet.bubble->text)) << w.pet.bubble->text.toStdString();
    EXPECT_EQ(w.memory.chat.back().text, w.pet.bubble->text);
    EXPECT_EQ(h.log->texts("v11-log-batch").back(),
              QString("N=2 batchScale=0.962 effective=%1").arg(w.evolutionConfig.dnaLogWeightFactor * World::logBatchScale(2), 0, 'f', 3));
}

TEST(WorldLogMeal, OfferAnswersAndFailedMoves) {
    WorldHarness h;
    World& w = h.world();
    // Yes with nothing offered is a refusal.
    w.pet.setState(PetState::askingSelfSnack, 60);
    w.userAnswersLogSnack(true);
    EXPECT_EQ(w.logSnack.snackThreshold, 50);
    EXPECT_EQ(w.pet.state, PetState::walk);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_TRUE(QStringList({"ok, li lascio dove stanno", "va bene, niente snack di log oggi", "magari più tardi"})
                    .contains(w.pet.bubble->text))
        << w.pet.bubble->text.toStdString();
    // Every move failed: no reward, nothing claimed.
    w.pet.pendingLogSnack = {urlOf(h.home.path() + "/manca.log")};
    w.pet.setState(PetState::askingSelfSnack, 60);
    const double happiness = w.pet.stats.happiness;
    w.userAnswersLogSnack(true);
    EXPECT_EQ(w.pet.stats.happiness, happiness);
    EXPECT_EQ(w.pet.stats.logsEaten, 0);
    EXPECT_NE(w.pet.state, PetState::eat);
    EXPECT_EQ(h.log->texts("v11-log-batch").back(),
              QString("auto N=0 batchScale=1.000 effective=%1").arg(w.evolutionConfig.dnaLogWeightFactor, 0, 'f', 3));
    EXPECT_EQ(World::logBatchScale(3), 1.0 / (1.5 * std::log(3.0)));
    EXPECT_NEAR(World::logBatchScale(10), 0.290, 5e-4);
}
