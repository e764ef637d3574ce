#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "Brain/Gemini/GeminiBackend.h"
#include "Platform/Paths.h"
#include "Services/Copilot/AXReader.h"
#include "support/FakeAccessibilityBus.h"
#include "support/FakeAgents.h"
#include "support/FakeGeminiServer.h"
#include "support/FakeLLMBackend.h"
#include "support/WorldFakes.h"

namespace {

// The cloud brain of the router goes to the fake server.
std::shared_ptr<LLMBackend> ambientTestCloud(QString model, LLMSettings settings) {
    return std::make_shared<GeminiBackend>(settings.geminiApiKey.value_or(QString()), model);
}

struct AmbientFixture {
    WorldHarness h;
    FakeGeminiServer server;
    std::shared_ptr<FakeAccessibilityBus> bus = std::make_shared<FakeAccessibilityBus>();
    int ideas = 0;

    AmbientFixture() {
        LLMSettings s;
        s.geminiApiKey = server.key;
        s.backend = LLMBackendKind::gemini;
        LLMRouterBackends b;
        b.makeCloud = &ambientTestCloud;
        h.router = std::make_shared<LLMRouter>(s, b, &h.home.defaults(), &h.clock);
        h.home.defaults().setString(QStringLiteral("gemini.baseURL"), server.baseUrl());
        // The program in front, known to the bus alone: an editor with a focused text.
        bus->apps = {QStringLiteral("/app")};
        auto& app = bus->add(QStringLiteral("/app"), 75);
        app.name = QStringLiteral("Kate");
        app.pid = 4242;
        bus->add(QStringLiteral("/win"), AccessibilityBus::roleFrame, QStringLiteral("/app")).states =
            FakeAccessibilityBus::bit(AccessibilityBus::stateActive);
        auto& edit = bus->add(QStringLiteral("/edit"), AccessibilityBus::roleText, QStringLiteral("/win"));
        edit.states = FakeAccessibilityBus::bit(AccessibilityBus::stateFocused);
        edit.text = QStringLiteral("int i = 0; while (i <= n) { a[i] = 0; i++; } // azzera il vettore");
        AXReader::setSources(bus, nullptr);
        QObject::connect(&h.world(), &World::ambientIdeaPosted, [this] { ++ideas; });
        h.world().pet.bubble.reset();
        h.world().pet.bubbleQueue.clear();
    }
    ~AmbientFixture() { AXReader::setSources(nullptr, nullptr); }

    // Frames of 0.1 s with the event loop turning, until `done` or 20 s of simulated time.
    template <typename F>
    bool runUntil(F done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            h.clock.advance(0.1);
            h.world().updateAmbientWatch(0.1);
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    QString debugLog() {
        QFile f(Paths::dataFile(QStringLiteral("ambient-debug.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

QString ambientTestReply(const char* kind, const char* action, const char* teaser, double conf = 0.9) {
    return QStringLiteral("{\"motivo\":\"x\",\"kind\":\"%1\",\"confidence\":%2,\"action\":\"%3\",\"teaser\":\"%4\"}")
        .arg(QLatin1String(kind))
        .arg(conf)
        .arg(QLatin1String(action), QString::fromUtf8(teaser));
}

}  // namespace

TEST(WorldAmbient, APauseBecomesAPendingIdeaAndTheGateClosesUntilItIsAnswered) {
    AmbientFixture f;
    f.server.scripted.push_back(FakeGeminiServer::text(ambientTestReply("azione", "trova_bug", "Quell'indice sfora.")));
    World& w = f.h.world();
    ASSERT_TRUE(f.runUntil([&] { return f.ideas > 0; }));
    ASSERT_TRUE(w.ambient.pendingAmbientIdea);
    EXPECT_EQ(w.ambient.pendingAmbientIdea->action, QStringLiteral("trova_bug"));
    EXPECT_EQ(w.ambient.pendingAmbientMoment->appName, QStringLiteral("Kate"));
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("💡 Quell'indice sfora."));
    EXPECT_EQ(w.memory.chat.back().source, QStringLiteral("ambient"));
    EXPECT_FALSE(w.ambientGateOpen());
    EXPECT_TRUE(f.debugLog().contains(QStringLiteral("  stage2 azione: trova_bug conf=0.9")));

    // While the idea waits nothing is read.
    const size_t reads = f.bus->textReads.size();
    f.runUntil([] { return false; });
    EXPECT_EQ(f.bus->textReads.size(), reads);

    // Proceed: the model's answer goes to the chat and only then the pet says it is done.
    f.server.scripted.push_back(FakeGeminiServer::text(QStringLiteral("Usa i < n.")));
    w.ambientProceed();
    EXPECT_TRUE(w.pet.state == PetState::thinking);
    ASSERT_TRUE(f.runUntil([&] { return !w.ambient.ambientBusy; }));
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("Usa i < n."));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("✅ fatto — l'ho scritto in chat"));
}

TEST(WorldAmbient, AFailedActionIsSaidAsAFailure) {
    AmbientFixture f;
    World& w = f.h.world();
    w.ambient.pendingAmbientIdea = AmbientIdea::Idea{"azione", 0.9, "riassumi", "Lungo."};
    w.ambient.pendingAmbientMoment = AmbientWatcher::Moment{"Kate", "kate", AXReader::Channel::accessibility,
                                                            "testo", std::nullopt, "pausa", 3};
    f.server.scripted.push_back(FakeGeminiServer::answer(500, {{"error", {{"message", "boom"}}}}));
    w.ambientProceed();
    ASSERT_TRUE(f.runUntil([&] { return !w.ambient.ambientBusy; }));
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("non sono riuscito a farlo 😕"));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_FALSE(w.pet.bubble->text.contains(QStringLiteral("fatto")));
}

TEST(WorldAmbient, SwitchedOffNothingIsReadOrSentAndTheContextIsDropped) {
    AmbientFixture f;
    World& w = f.h.world();
    f.h.home.defaults().setBool(QStringLiteral("ambient.enabled"), false);
    w.ambient.ambientChatContext = QStringLiteral("contesto");
    w.ambient.ambientContextTurns = 6;
    f.runUntil([] { return false; });
    EXPECT_TRUE(f.bus->textReads.empty());
    EXPECT_TRUE(f.server.generateBodies().empty());
    EXPECT_FALSE(w.consumeAmbientContext());

    // An answer that comes back after the switch is dropped.
    w.applyAmbientIdea(AmbientWatcher::Moment{}, AmbientIdea::Idea{"azione", 0.9, "riassumi", "x"});
    EXPECT_FALSE(w.ambient.pendingAmbientIdea);
    EXPECT_EQ(f.ideas, 0);
}

TEST(WorldAmbient, ExploreHandsTheWindowToTheNextSixChatMessages) {
    AmbientFixture f;
    World& w = f.h.world();
    w.ambient.pendingAmbientIdea = AmbientIdea::Idea{"azione", 0.9, "riassumi", "Lungo."};
    w.ambient.pendingAmbientMoment = AmbientWatcher::Moment{"Kate", "kate", AXReader::Channel::accessibility,
                                                            "testo della mail", std::nullopt, "pausa", 3};
    w.ambientExplore();
    EXPECT_FALSE(w.ambient.pendingAmbientIdea);
    for (int i = 0; i < 6; ++i) {
        const auto c = w.consumeAmbientContext();
        ASSERT_TRUE(c) << i;
        EXPECT_TRUE(c->startsWith(QStringLiteral("L'utente sta guardando Kate.")));
        EXPECT_TRUE(c->contains(QStringLiteral("[INIZIO]\ntesto della mail\n[FINE]")));
    }
    EXPECT_FALSE(w.consumeAmbientContext());
    EXPECT_TRUE(w.memory.chat.back().text.startsWith(QStringLiteral("💡 Lungo.\n(dimmi pure")));
}

TEST(WorldAmbient, CommentsKeepTheirCooldownAndBlockedProgramsAreNeverProposed) {
    AmbientFixture f;
    World& w = f.h.world();
    const AmbientWatcher::Moment m{"Kate", "kate", AXReader::Channel::accessibility, "t", std::nullopt, "p", 3};
    const AmbientIdea::Idea comment{"commento", 0.2, "null", "Curioso."};
    w.applyAmbientIdea(m, comment);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("Curioso."));
    f.h.clock.advance(299);
    w.applyAmbientIdea(m, comment);
    EXPECT_TRUE(f.debugLog().contains(QStringLiteral("  commento saltato (cooldown)")));
    EXPECT_EQ(f.ideas, 0);

    for (const char* bundle : {"tarbik", "xterm", "keepassxc", "pcmanfm", "Caja", "gnome-control-center"}) {
        AmbientWatcher::Moment blocked = m;
        blocked.bundleID = QString::fromLatin1(bundle);
        w.handleAmbientMoment(blocked, nullptr);
        EXPECT_TRUE(f.debugLog().contains(QStringLiteral("  blocked: ") + bundle));
        EXPECT_FALSE(w.ambient.ambientBusy);
    }
}

// The captured text goes to a restricted job as a file in a private folder, and that folder is gone
// once the job ends.
TEST(WorldAmbient, HandingToTheWorkerRunsARestrictedJobAndLeavesNoCopyOfTheText) {
    AmbientFixture f;
    FakeAgents agents;
    QTemporaryDir tmp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    World& w = f.h.world();
    f.h.home.defaults().setBool(QStringLiteral("ambient.deepWorker"), true);
    w.ambient.pendingAmbientIdea = AmbientIdea::Idea{"azione", 0.9, "riassumi", "Lungo."};
    w.ambient.pendingAmbientMoment = AmbientWatcher::Moment{"Kate", "kate", AXReader::Channel::accessibility,
                                                            "testo segreto", std::nullopt, "pausa", 3};
    w.ambientProceed();
    EXPECT_FALSE(w.ambient.pendingAmbientIdea);
    QElapsedTimer t;
    t.start();
    while (!w.worker.workerBusy && agents.runs() == 0 && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (w.worker.workerBusy && t.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    if (savedTmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmp);
    ASSERT_FALSE(w.worker.workerBusy);
    ASSERT_GE(agents.runs(), 1);
    EXPECT_TRUE(agents.args(1).contains(QStringLiteral("--allowedTools"))) << agents.args(1).join(' ').toStdString();
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(WorldAmbient, ASimilarTextInTheSameProgramIsNotAskedAgain) {
    AmbientFixture f;
    World& w = f.h.world();
    auto backend = std::make_shared<FakeLLMBackend>();
    const QString text = QStringLiteral("la riunione di martedì è spostata alle dieci nella sala grande");
    const AmbientWatcher::Moment kate{"Kate", "kate", AXReader::Channel::accessibility, text, std::nullopt, "p", 3};
    AmbientWatcher::Moment gedit = kate;
    gedit.appName = gedit.bundleID = QStringLiteral("gedit");
    w.handleAmbientMoment(kate, backend);
    f.runUntil([&] { return !w.ambient.ambientBusy; });
    AmbientWatcher::Moment again = kate;
    again.text += QStringLiteral(" ");
    w.handleAmbientMoment(again, backend);
    EXPECT_FALSE(w.ambient.ambientBusy);
    EXPECT_TRUE(f.debugLog().contains(QStringLiteral("  skip: nessun cambiamento evidente")));
    w.handleAmbientMoment(gedit, backend);
    f.runUntil([&] { return !w.ambient.ambientBusy; });
    EXPECT_EQ(backend->prompts.size(), 2);
    EXPECT_TRUE(f.debugLog().contains(QStringLiteral("  stage2: SILENCE (gedit)")));
}

TEST(WorldAmbient, PagesAndOfficeDocumentsAreReadAtTheSlowerPace) {
    struct Case {
        const char* what;
        int container;  // what the focused text sits in; 0: the window itself
        int minReads, maxReads;
    };
    // Twelve seconds: every 1.2 s for an editor; after the first read, every 3 s for the others.
    const Case cases[] = {
        {"an editor", 0, 9, 10},
        {"a web page", AccessibilityBus::roleDocumentWeb, 3, 4},
        {"an office document", AccessibilityBus::roleDocumentText, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AmbientFixture f;
        World& w = f.h.world();
        // A short text: no pause ever becomes a moment, so only the reads themselves are counted.
        auto& bus = *f.bus;
        bus.items[QStringLiteral("/win")].children.clear();
        QString parent = QStringLiteral("/win");
        if (c.container) {
            bus.add(QStringLiteral("/doc"), c.container, parent);
            parent = QStringLiteral("/doc");
        }
        auto& edit = bus.add(QStringLiteral("/short"), AccessibilityBus::roleParagraph, parent);
        edit.text = QStringLiteral("due parole");
        edit.states |= FakeAccessibilityBus::bit(AccessibilityBus::stateFocused);
        for (int frame = 0; frame < 120; ++frame) {
            f.h.clock.advance(0.1);
            w.updateAmbientWatch(0.1);
            // Each read lands before the next frame, however slow the machine.
            QElapsedTimer wait;
            wait.start();
            while (w.ambient.ambientReadInFlight && wait.elapsed() < 10000) {
                QEventLoop loop;
                QTimer::singleShot(2, &loop, &QEventLoop::quit);
                loop.exec();
            }
            ASSERT_FALSE(w.ambient.ambientReadInFlight);
        }
        const int reads = int(f.debugLog().count(QStringLiteral("tick app=")));
        EXPECT_GE(reads, c.minReads);
        EXPECT_LE(reads, c.maxReads);
    }
}
