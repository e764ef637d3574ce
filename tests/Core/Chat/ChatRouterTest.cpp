#include <gtest/gtest.h>

#include <QTest>

#include <QEventLoop>
#include <QFile>
#include <QPromise>
#include <QTimer>

#include "Core/Chat/ChatRouter.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Storage/ChatUpdates.h"
#include "support/ChatFakes.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Storage/MemoryStore.h"
#include "support/FakeOllamaServer.h"
#include "support/WorldFakes.h"

using namespace std::chrono_literals;

namespace {

// A world whose chat goes through the real router, with a scripted model behind it.
struct RouterFixture : ::testing::Test {
    std::shared_ptr<ScriptedModelRouter> models;
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();
    std::shared_ptr<FakeSemanticMemory> semantic = std::make_shared<FakeSemanticMemory>();
    WorldHarness h;

    explicit RouterFixture(LLMSettings settings = {}) : models(std::make_shared<ScriptedModelRouter>(settings)) {
        models->backend = backend;
        h.router = models;
        h.semantic = semantic;
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(tracer);
    }
    World& w() {
        World& world = h.world();
        return world;
    }
    void freshPet() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
    }
    QString bubble() { return w().pet.bubble ? w().pet.bubble->text : QString(); }
    const ChatMessage& lastLine() { return w().memory.chat.back(); }
    int userLines(const QString& text) {
        int n = 0;
        for (const auto& m : w().memory.chat) n += m.isUser && m.text == text;
        return n;
    }
    // Runs the event loop until the pet has answered (a pet line after the user's) or `limit` passes.
    void waitForReply(std::chrono::milliseconds limit = 20000ms) {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &loop, [&] {
            if (!w().memory.chat.empty() && !w().memory.chat.back().isUser) loop.quit();
        });
        guard.start(limit);
        loop.exec();
        QObject::disconnect(c);
    }
};

// The same with the user's cloud key set, so replies are checked for repetition.
struct CloudRouterFixture : RouterFixture {
    static LLMSettings withKey() {
        LLMSettings s;
        s.geminiApiKey = QStringLiteral("chiave");
        return s;
    }
    CloudRouterFixture() : RouterFixture(withKey()) {}
};

// A search's answer that waits behind the door of a hiding pet, as one asked from the settings does.
const QString waitingAnswer = QStringLiteral("🔎 a Milano ci sono 12°");

void hideWithAnAnswerWaiting(WorldHarness& h) {
    World& w = h.world();
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    h.placeOnGround();
    w.pet.setState(PetState::walk, 0);
    w.geometry.mouseLocation = Point(5000, 5000);
    ASSERT_TRUE(w.triggerHide(true));
    h.run(5);
    w.pet.showBubble(waitingAnswer, 4, false);
    h.run(20);
    ASSERT_EQ(w.pet.state, PetState::hiding);
    ASSERT_FALSE(w.pet.bubble) << "the answer shows over a hiding pet";
}

struct Shown {
    QString text;
    double seconds = 0;
};

// The answers shown one after the other over `seconds` of frames, each with how long it stayed.
std::vector<Shown> answersShownInTurn(WorldHarness& h, double seconds) {
    std::vector<Shown> out;
    const double dt = 1.0 / 60;
    for (double t = 0; t < seconds; t += dt) {
        const Pet& pet = h.world().pet;
        if (pet.bubble && !pet.bubble->isSpontaneous) {
            if (out.empty() || out.back().text != pet.bubble->text) out.push_back({pet.bubble->text, 0});
            out.back().seconds += dt;
        }
        h.run(dt);
    }
    return out;
}

}  // namespace

TEST_F(RouterFixture, EachStageAnswersWhatItKnows) {
    models->backend.reset();  // the no-model brain answers chat
    freshPet();
    w().sendUserChat("che ore sono?");
    EXPECT_TRUE(tracer->calls.contains("step: intent system.time 1.00")) << tracer->calls.join("\n").toStdString();
    EXPECT_TRUE(tracer->lastFinish().endsWith("| system-time"));
    EXPECT_TRUE(bubble().startsWith("sono le "));
    EXPECT_EQ(lastLine().source, QString("zero"));

    freshPet();
    w().sendUserChat("ciao");
    EXPECT_TRUE(tracer->lastFinish().endsWith("| chat-intercept")) << tracer->calls.join("\n").toStdString();
    EXPECT_EQ(h.log->texts("chat-intercept").last(), "q: \"ciao\" → " + bubble());

    // Something creative goes past the simple chat to the model stage, here the no-model brain.
    freshPet();
    w().sendUserChat("raccontami una favola");
    EXPECT_EQ(lastLine().source, QString("zero"));
    // One close per message; a message passed on by an intent the pet cannot serve re-enters its trace.
    EXPECT_EQ(tracer->finishes, 3) << tracer->calls.join("\n").toStdString();
    EXPECT_EQ(w().pet.state, PetState::walk);
}

// Lines that share with a request only the words every question has, or that name something no
// request is about, are chat for the no-model brain: no intent answers them, nor a fact about the
// computer. The requests themselves are still answered.
TEST_F(RouterFixture, LinesAboutSomethingElseAreChatNotARequest) {
    models->backend.reset();
    for (const char* line : {"qual è il mio nome?", "qual è il mio umore?", "qual è il mio prossimo appuntamento?",
                             "qual è il mio prossimo impegno?", "quanto è grande il sole?", "quanto spazio ha la luna?",
                             "raccontami una barzelletta", "che musica ti piace?"}) {
        SCOPED_TRACE(line);
        freshPet();
        tracer->calls.clear();
        w().sendUserChat(QString::fromUtf8(line));
        if (lastLine().isUser) waitForReply();
        EXPECT_TRUE(tracer->calls.filter("step: intent ").isEmpty()) << tracer->calls.join("\n").toStdString();
        ASSERT_FALSE(lastLine().isUser);
        EXPECT_EQ(lastLine().source, QString("zero"));
        EXPECT_FALSE(tracer->lastFinish().endsWith("| mac-info")) << tracer->lastFinish().toStdString();
    }
    freshPet();
    w().sendUserChat("quanto spazio ho sul disco?");
    EXPECT_TRUE(tracer->calls.contains("step: intent mac.storage 0.67")) << tracer->calls.join("\n").toStdString();
}

// With no intents, the questions about this computer are the stage after the clipboard and before
// the quick actions: a note or a connectivity check that asks about the computer is answered.
TEST_F(RouterFixture, ComputerQuestionsComeBeforeTheQuickActions) {
    GeneratedPhrasingsStore store;
    IntentRegistry noIntents(store);
    h.responder = std::make_shared<ChatRouter>(tracer, &noIntents);
    h.reset();
    const std::pair<const char*, const char*> rows[] = {
        {"hostname", "| mac-info"},
        {"nota: quanta ram hai", "| mac-info"},
        {"dimmi, sono online?", "| mac-live"},
        {"nota: comprare il latte", "| quick-note"},
    };
    for (const auto& [message, path] : rows) {
        freshPet();
        w().sendUserChat(message);
        EXPECT_TRUE(tracer->lastFinish().endsWith(path)) << message << ": " << tracer->lastFinish().toStdString();
    }
}

TEST_F(RouterFixture, ModelAnswersWhatNoLocalStageTakes) {
    backend->replies = {QString("**Certo**: c'era una volta un gatto. [AFF: warm]")};
    freshPet();
    w().sendUserChat("raccontami una favola");
    ASSERT_EQ(backend->prompts.size(), 1);
    EXPECT_TRUE(backend->prompts[0].contains("raccontami una favola"));
    EXPECT_EQ(bubble(), "Certo: c'era una volta un gatto.");
    EXPECT_EQ(lastLine().text, "Certo: c'era una volta un gatto.");
    EXPECT_EQ(lastLine().source, QString("cloud"));
    EXPECT_EQ(userLines("raccontami una favola"), 1);
    EXPECT_EQ(tracer->calls.filter("await: llm cloud").size(), 1);
    EXPECT_EQ(tracer->lastFinish(), "finish: Certo: c'era una volta un gatto. | —");
    EXPECT_EQ(tracer->finishes, 1);
    // Indexed both ways, with the cloud's source; the short user line is long enough here.
    ASSERT_TRUE(semantic->rows.empty());  // no credentials, no local embeddings: nothing indexed
}

TEST_F(RouterFixture, NoReplyOrATimedOutBackendLetsTheZeroBrainAnswer) {
    for (auto delay : {0ms, 300ms}) {
        backend->replies = {std::nullopt};
        backend->delay = delay;
        freshPet();
        const int finishes = tracer->finishes;
        w().sendUserChat("raccontami qualcosa");
        if (delay > 0ms) {
            EXPECT_EQ(w().pet.state, PetState::thinking);
            EXPECT_EQ(bubble(), "…");
            waitForReply();
        }
        // The model said nothing: the pet still answers, in its own no-model words.
        EXPECT_NE(bubble(), "...");
        EXPECT_FALSE(bubble().isEmpty());
        EXPECT_EQ(lastLine().text, bubble());
        EXPECT_EQ(tracer->finishes, finishes + 1);
        EXPECT_EQ(w().pet.state, PetState::walk);
    }
}

TEST_F(RouterFixture, AnIntentThatActsIsAnsweredByItsActionNotByTheModel) {
    backend->replies = {QString("laser acceso!")};
    freshPet();
    w().sendUserChat("accendi il laser");
    EXPECT_TRUE(tracer->calls.filter("step: intent ").size() == 1) << tracer->calls.join("\n").toStdString();
    EXPECT_NE(bubble(), "laser acceso!") << "the model never speaks for an action";
    EXPECT_EQ(userLines("accendi il laser"), 1);
    EXPECT_EQ(tracer->finishes, 1);
}

TEST_F(RouterFixture, BusyPetParksTheMessageAndItIsAnsweredOnceLater) {
    backend->replies = {QString("eccomi, ho finito")};
    freshPet();
    w().pet.setState(PetState::eat, 1);
    w().sendUserChat("raccontami cosa hai mangiato");
    EXPECT_EQ(bubble(), "aspetta un attimo… ti rispondo appena finisco");
    EXPECT_TRUE(tracer->calls.contains("await: in coda (pet occupato: eat)"));
    EXPECT_TRUE(backend->prompts.isEmpty());
    // The line is the user's at once, on disk too.
    EXPECT_EQ(userLines("raccontami cosa hai mangiato"), 1);
    EXPECT_EQ(MemoryStore::load().chat.back().text, "raccontami cosa hai mangiato");

    w().pet.setState(PetState::walk, 0);
    w().pet.bubble.reset();
    w().drainQueuedChat();
    EXPECT_EQ(bubble(), "eccomi, ho finito");
    EXPECT_EQ(tracer->begins, 2);  // the re-sent message re-enters its own trace
    EXPECT_EQ(tracer->finishes, 1);
    // Answered, the line is kept once, just before its answer.
    waitForReply();
    EXPECT_EQ(userLines("raccontami cosa hai mangiato"), 1);
    EXPECT_EQ(lastLine().text, "eccomi, ho finito");
}

TEST_F(RouterFixture, AskedToEatItsLogsThePetPurgesThem) {
    const struct {
        const char* text;
        bool purge;
    } cases[] = {
        {"Mangiati i log", true},  {"PULISCITI I LOG", true}, {"fai pulizia dei log", true},
        {"dai, mangia i tuoi log", true}, {"sbranati i log!", true}, {"mangia log", false},
        {"che log hai?", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChatRouter::wantsLogPurge(QString(c.text).toLower()), c.purge);
    }
    freshPet();
    w().sendUserChat("Mangiati i log");
    EXPECT_TRUE(tracer->calls.contains("step: purge log")) << tracer->calls.join("\n").toStdString();
    EXPECT_EQ(bubble(), "non ho log vecchi da mangiare!");
    EXPECT_EQ(userLines("Mangiati i log"), 1);
    EXPECT_EQ(h.log->texts("manual-log-purge"), QStringList{"user said: \"Mangiati i log\""});
    EXPECT_TRUE(backend->prompts.isEmpty());
}

TEST_F(CloudRouterFixture, RepeatedReplyIsRetriedOnceWithANote) {
    freshPet();
    const QDateTime t = h.clock.wallNow();
    w().memory.addChat({t, false, "oggi il cielo è proprio bello", "cloud"}, 300);
    w().memory.addChat({t, false, "mi piacciono le carote croccanti", "cloud"}, 300);
    backend->replies = {QString("Mi piacciono le carote, croccanti!"), QString("Mi piacciono le carote croccanti")};
    w().sendUserChat("raccontami cosa ti piace");

    ASSERT_EQ(backend->prompts.size(), 2);
    EXPECT_TRUE(backend->prompts[1].contains("RIPETIZIONE RILEVATA"));
    EXPECT_TRUE(backend->prompts[1].contains("assomiglia troppo a \"oggi il cielo è proprio bello…\" già detta"));
    EXPECT_EQ(h.log->texts("anti-repetition"), QStringList{"sim=1.00 → retry with annotated message"});
    EXPECT_TRUE(tracer->calls.contains("step: anti-ripetizione (sim 1.00) → riprova"));
    // The retry's answer is shown even though it repeats too; the message is stored once.
    EXPECT_EQ(bubble(), "Mi piacciono le carote croccanti");
    EXPECT_EQ(userLines("raccontami cosa ti piace"), 1);
    EXPECT_EQ(w().memory.chat.size(), 4u);
    EXPECT_EQ(tracer->begins, 1);
    EXPECT_EQ(tracer->finishes, 1);
}

TEST_F(RouterFixture, WithoutCloudAccessRepetitionIsNeverChecked) {
    freshPet();
    w().memory.addChat({h.clock.wallNow(), false, "mi piacciono le carote", "cloud"}, 300);
    backend->replies = {QString("mi piacciono le carote")};
    w().sendUserChat("raccontami cosa ti piace");
    EXPECT_EQ(backend->prompts.size(), 1);
    EXPECT_EQ(bubble(), "mi piacciono le carote");
}

TEST_F(RouterFixture, FrameKeepsTickingWhileTheModelThinks) {
    backend->replies = {QString("eccomi")};
    backend->delay = 2000ms;
    freshPet();
    int ticks = 0;
    QTimer frame;
    frame.setInterval(16);
    QObject::connect(&frame, &QTimer::timeout, [&] {
        ++ticks;
        h.clock.advance(1.0 / 60);
        w().step(1.0 / 60);
    });
    frame.start();
    w().sendUserChat("raccontami una storia lunga");
    EXPECT_EQ(ticks, 0);  // the router returned before the model answered
    EXPECT_EQ(w().pet.state, PetState::thinking);
    waitForReply();
    frame.stop();
    EXPECT_EQ(bubble(), "eccomi");
    // Two seconds of frames ran while the model was busy (about 125 at 60 a second).
    EXPECT_GT(ticks, 20);
}

TEST_F(RouterFixture, ReplyForAWorldThatIsGoneIsDropped) {
    backend->replies = {QString("troppo tardi")};
    backend->delay = 100ms;
    freshPet();
    w().sendUserChat("raccontami una storia");
    h.reset();
    QEventLoop loop;
    QTimer::singleShot(300ms, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(backend->prompts.size(), 1);
    EXPECT_EQ(tracer->finishes, 0);
}

TEST_F(RouterFixture, RecalledMemoriesReachThePrompt) {
    semantic->creds = {EmbedCredentials{QStringLiteral("chiave")}};
    VectorHit hit;
    hit.text = "adoro le fragole di bosco";
    hit.kind = "user_chat";
    hit.ts = h.clock.wallNow().addDays(-1);
    hit.cosine = 0.8f;
    hit.score = 0.7f;
    semantic->hits = {hit};
    backend->replies = {QString("le fragole, certo")};
    freshPet();
    w().sendUserChat("raccontami cosa mi piace");
    ASSERT_EQ(backend->prompts.size(), 1);
    EXPECT_TRUE(backend->prompts[0].contains("adoro le fragole di bosco")) << backend->prompts[0].toStdString();
    EXPECT_EQ(semantic->searches, QStringList{"search gemini top 6"});
    // The retry of a repeated answer recalls nothing.
    semantic->searches.clear();
    backend->replies = {QString("altro")};
    w().askLLMChat("raccontami ancora", true, true, std::nullopt);
    EXPECT_TRUE(semantic->searches.isEmpty());
}

// A memory store another program keeps busy does not keep the user waiting: past a short deadline
// the answer comes without recalled memories, and the search finishing later changes nothing.
TEST_F(RouterFixture, ABusyMemoryStoreDoesNotHoldUpTheAnswer) {
    semantic->creds = {EmbedCredentials{QStringLiteral("chiave")}};
    VectorHit hit;
    hit.text = "adoro le fragole di bosco";
    hit.kind = "user_chat";
    hit.ts = h.clock.wallNow().addDays(-1);
    hit.cosine = 0.8f;
    hit.score = 0.7f;
    semantic->hits = {hit};
    QPromise<void> busy;
    busy.start();
    semantic->searchGate = busy.future();
    backend->replies = {QString("le fragole, certo"), QString("ancora fragole")};
    freshPet();
    w().sendUserChat("raccontami cosa mi piace");
    waitForReply(10000ms);
    ASSERT_FALSE(lastLine().isUser) << "no answer while the store was busy";
    EXPECT_EQ(lastLine().text, "le fragole, certo");
    ASSERT_EQ(backend->prompts.size(), 1);
    EXPECT_FALSE(backend->prompts[0].contains("adoro le fragole di bosco"));
    EXPECT_TRUE(tracer->calls.contains("step: memoria occupata: rispondo senza ricordi")) << tracer->calls.join("\n").toStdString();
    busy.finish();
    QTest::qWait(50);
    EXPECT_EQ(backend->prompts.size(), 1);
    // Once free, the store's memories reach the prompt again.
    semantic->searchGate.reset();
    freshPet();
    w().sendUserChat("raccontami ancora cosa mi piace");
    waitForReply();
    ASSERT_FALSE(lastLine().isUser);
    EXPECT_EQ(lastLine().text, "ancora fragole");
    ASSERT_EQ(backend->prompts.size(), 2);
    EXPECT_TRUE(backend->prompts[1].contains("adoro le fragole di bosco"));
}

TEST_F(RouterFixture, ZeroBrainReusesAnEarlierCloudAnswer) {
    models->backend.reset();
    h.home.defaults().setBool("zero.retrievalEnabled", true);
    h.home.defaults().setBool("f4.localEnabled", true);
    models->ollama = true;
    semantic->earlierReply = PetReplyMatch{"che tempo fa a Roma?", "a Roma c'è il sole", 0.91f, h.clock.wallNow()};
    freshPet();
    w().sendUserChat("raccontami qualcosa di Roma");
    EXPECT_EQ(bubble(), "a Roma c'è il sole");
    EXPECT_TRUE(tracer->calls.contains("step: riuso risposta cloud (cos 0.91)")) << tracer->calls.join("\n").toStdString();
    EXPECT_TRUE(semantic->searches.contains("reply 0.85 30d gemini 8s"));
    EXPECT_EQ(lastLine().source, QString("zero"));
}

TEST_F(RouterFixture, ZeroBrainWithoutReuseAsksTheServerForNothing) {
    // Local embeddings on and the server up: the zero brain reads no memories, so its answer does
    // not wait on an embedding.
    models->backend.reset();
    h.home.defaults().setBool("f4.localEnabled", true);
    models->ollama = true;
    freshPet();
    w().sendUserChat("raccontami qualcosa di Roma");
    // Answered at once; the only embeddings are the two lines' own, stored without waiting.
    EXPECT_FALSE(lastLine().isUser);
    EXPECT_EQ(lastLine().source, QString("zero"));
    EXPECT_TRUE(semantic->searches.isEmpty());
    EXPECT_EQ(semantic->embedCalls, 2);
}

TEST(ChatRouter, CompoundAndToolWishes) {
    EXPECT_TRUE(ChatRouter::isCompound("raccontami una barzelletta"));
    EXPECT_TRUE(ChatRouter::isCompound("fammi un elenco"));
    EXPECT_FALSE(ChatRouter::isCompound("che ore sono?"));

    const struct {
        const char* text;
        bool search, files;
    } cases[] = {
        {"salva questo", false, false},
        {"salvalo in un file", false, true},
        {"chiedi a Google", true, false},
        {"creami un file .md cercando online", true, true},
        {"leggi", false, false},
    };
    for (const auto& c : cases) {
        const auto w = ChatRouter::toolWishes(c.text);
        EXPECT_EQ(w.wantsSearch, c.search) << c.text;
        EXPECT_EQ(w.wantsFiles, c.files) << c.text;
        EXPECT_EQ(w.forceFirstTool(), c.search || c.files) << c.text;
    }
}

TEST(ChatRouterLocalModel, EachSizeClassGetsItsOwnSystemText) {
    FakeOllamaServer server;
    server.installed = {"prova-tiny:latest", "prova:3b", "prova:latest"};
    server.chatReply = QStringLiteral("eccomi dal modello locale");
    struct Case {
        const char* model;
        const char* marker;
    };
    const Case cases[] = {{"prova-tiny:latest", "virtual pet on the user's Linux desktop"},
                          {"prova:3b", "un piccolo pet virtuale sul desktop Linux dell'utente.\nPersonalità: "},
                          {"prova:latest", "Tua identità: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        struct LocalRouter final : BasicModelRouter {
            std::shared_ptr<LLMBackend> local;
            std::shared_ptr<LLMBackend> backend(LLMTask) override { return local; }
            std::shared_ptr<LLMBackend> chatBackend() override { return local; }
        };
        WorldHarness h;
        auto router = std::make_shared<LocalRouter>();
        router->local = std::make_shared<OllamaBackend>(QUrl(server.baseUrl() + "/api/generate"), QString(c.model));
        h.router = router;
        h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
        World& w = h.world();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(PetState::walk, 0);
        const size_t before = server.bodies("/api/chat").size();
        w.sendUserChat("raccontami una favola breve");
        for (int i = 0; i < 300 && server.bodies("/api/chat").size() == before; ++i) QTest::qWait(10);
        const auto bodies = server.bodies("/api/chat");
        ASSERT_EQ(bodies.size(), before + 1);
        const auto& body = bodies.back();
        EXPECT_EQ(body["model"], c.model);
        EXPECT_EQ(body["options"]["num_predict"], 600);
        ASSERT_EQ(body["messages"].size(), 2u);
        EXPECT_EQ(body["messages"][0]["role"], "system");
        EXPECT_NE(body["messages"][0]["content"].get<std::string>().find(c.marker), std::string::npos)
            << body["messages"][0]["content"].get<std::string>();
        // The user's line alone, not the long prompt of the cloud.
        EXPECT_EQ(body["messages"][1]["content"], "raccontami una favola breve");
    }
}

// A question about a dropped file reaches the local model with the file's text, as it reaches the
// cloud: the summary asked from the menu and a request of the user's own alike.
TEST(ChatRouterLocalModel, ADroppedFilesQuestionCarriesTheFileText) {
    FakeOllamaServer server;
    struct LocalRouter final : BasicModelRouter {
        std::shared_ptr<LLMBackend> local;
        std::shared_ptr<LLMBackend> backend(LLMTask) override { return local; }
        std::shared_ptr<LLMBackend> chatBackend() override { return local; }
    };
    WorldHarness h;
    auto router = std::make_shared<LocalRouter>();
    router->local = std::make_shared<OllamaBackend>(QUrl(server.baseUrl() + "/api/generate"), QStringLiteral("gemma4:latest"));
    h.router = router;
    h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
    h.placeOnGround();
    World& w = h.world();
    const QString path = h.home.path() + "/ricetta.txt";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Tre carote grattugiate, un limone e un pizzico di sale.");
    }
    const struct {
        const char* name;
        DroppedFileIntent intent;
        const char* line;
    } cases[] = {
        {"summary", DroppedFileIntent::summarize(), "📝 cosa c'è in ricetta.txt?"},
        {"request", DroppedFileIntent::customPrompt(QStringLiteral("Dì a Tarbik cosa fare con la ricetta")),
         "Dì a Tarbik cosa fare con la ricetta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(PetState::walk, 0);
        server.chatReply = QStringLiteral("ho letto: ") + c.name;
        const size_t before = server.bodies("/api/chat").size();
        w.processDroppedFiles({QUrl::fromLocalFile(path)}, c.intent);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodies("/api/chat").size() > before; }, 10000));
        const QString user = FakeOllamaServer::chatUserText(server.bodies("/api/chat").back());
        EXPECT_TRUE(user.startsWith(QString::fromUtf8(c.line))) << user.toStdString();
        EXPECT_TRUE(user.contains("=== FILE: ricetta.txt ===\nTre carote grattugiate, un limone e un pizzico di sale."))
            << user.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.memory.chat.empty() && !w.memory.chat.back().isUser; }, 10000));
        EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("ho letto: ") + c.name);
    }
}

// Typed to a hiding pet while an earlier answer waits behind its door, a line answered by a rule
// brings the pet out with both answers: the new one at once, the earlier one after it, whole.
TEST_F(RouterFixture, AHidingPetAnsweredByARuleStillGivesTheAnswerThatWaited) {
    models->backend.reset();
    hideWithAnAnswerWaiting(h);
    w().sendUserChat("che ore sono?");
    EXPECT_EQ(w().pet.state, PetState::walk);
    const auto shown = answersShownInTurn(h, 15);
    ASSERT_EQ(shown.size(), 2u) << (shown.empty() ? "nothing" : shown.front().text.toStdString());
    EXPECT_TRUE(shown[0].text.startsWith("sono le ")) << shown[0].text.toStdString();
    EXPECT_EQ(shown[1].text, waitingAnswer);
    EXPECT_GT(shown[1].seconds, 3.9) << "the earlier answer lost its time";
}

// The same with a local model answering the line: the thinking dots give way to the model's
// answer, and the answer that waited follows it.
TEST_F(RouterFixture, AHidingPetAnsweredByALocalModelStillGivesTheAnswerThatWaited) {
    FakeOllamaServer server;
    server.chatReply = QStringLiteral("eccomi dal modello locale");
    struct LocalRouter final : BasicModelRouter {
        std::shared_ptr<LLMBackend> local;
        std::shared_ptr<LLMBackend> backend(LLMTask) override { return local; }
        std::shared_ptr<LLMBackend> chatBackend() override { return local; }
    };
    auto router = std::make_shared<LocalRouter>();
    router->local = std::make_shared<OllamaBackend>(QUrl(server.baseUrl() + "/api/generate"), QStringLiteral("gemma4:latest"));
    h.router = router;
    hideWithAnAnswerWaiting(h);
    w().sendUserChat("raccontami una favola breve");
    ASSERT_TRUE(w().pet.bubble);
    EXPECT_EQ(w().pet.bubble->text, "…");
    waitForReply();
    ASSERT_FALSE(lastLine().isUser) << "the local model did not answer";
    const auto shown = answersShownInTurn(h, 20);
    ASSERT_EQ(shown.size(), 2u) << (shown.empty() ? "nothing" : shown.front().text.toStdString());
    EXPECT_EQ(shown[0].text, "eccomi dal modello locale");
    EXPECT_EQ(shown[1].text, waitingAnswer);
    EXPECT_GT(shown[1].seconds, 3.9) << "the earlier answer lost its time";
}
