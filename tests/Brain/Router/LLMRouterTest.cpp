#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/RationedBackend.h"
#include "Brain/ZeroBrain/CannedPool.h"
#include "support/FakeClock.h"
#include "support/FakeLLMBackend.h"
#include "support/TempHome.h"

namespace {

QCoro::Task<bool> routerTestAnswer(bool value) { co_return value; }
QCoro::Task<QStringList> routerTestModels(QStringList models) { co_return models; }

// Every backend a router can reach, as fakes whose availability each test sets.
struct RouterRig {
    TempHome home;
    FakeClock clock{1000, QDateTime(QDate(2026, 3, 7), QTime(9, 0), Qt::LocalTime)};

    bool appleOn = false;
    std::optional<QString> claudePath;
    bool daemonUp = false;
    QStringList installed;
    QStringList cached;
    int daemonAsks = 0;
    int daemonStarts = 0;
    QStringList cloudModels;
    std::deque<std::optional<QString>> localReplies;
    std::deque<std::optional<QString>> cloudReplies;
    std::optional<QString> embeddingKeyFor;
    std::function<std::optional<QString>()> embeddingKey;

    std::shared_ptr<FakeLLMBackend> apple = std::make_shared<FakeLLMBackend>("apple", true);
    std::shared_ptr<FakeLLMBackend> cli = std::make_shared<FakeLLMBackend>("cli");
    std::shared_ptr<FakeLLMBackend> cliBackground = std::make_shared<FakeLLMBackend>("cli-bg");

    // Each request gets a fresh copy of the backend, which answers the next scripted reply.
    static void takeReply(std::deque<std::optional<QString>>& queue, FakeLLMBackend& backend) {
        if (queue.empty()) return;
        backend.replies = {queue.front()};
        queue.pop_front();
    }

    LLMRouterBackends hooks() {
        LLMRouterBackends b;
        b.ollama = [this] {
            auto local = std::make_shared<FakeLLMBackend>("ollama", true);
            takeReply(localReplies, *local);
            return local;
        };
        b.cachedInstalledModels = [this] { return cached; };
        b.storeInstalledModels = [this](QStringList models) { cached = std::move(models); };
        b.isDaemonUp = [this] {
            ++daemonAsks;
            return routerTestAnswer(daemonUp);
        };
        b.startDaemon = [this] {
            ++daemonStarts;
            return routerTestAnswer(false);
        };
        b.listInstalledModels = [this] { return routerTestModels(installed); };
        b.apple = apple;
        b.appleAvailable = [this] { return appleOn; };
        b.claudeCLI = cli;
        b.claudeCLIBackground = cliBackground;
        b.claudeBinaryPath = [this] { return claudePath; };
        b.setClaudeModel = [](LLMBackend& instance, QString model) {
            static_cast<FakeLLMBackend&>(instance).model = std::move(model);
        };
        b.makeCloud = [this](QString model, LLMSettings) {
            cloudModels << model;
            auto cloud = std::make_shared<FakeLLMBackend>("cloud:" + model);
            takeReply(cloudReplies, *cloud);
            return cloud;
        };
        b.installEmbeddingKeyProvider = [this](std::function<std::optional<QString>()> key) { embeddingKey = std::move(key); };
        return b;
    }

    std::unique_ptr<LLMRouter> make(LLMSettings settings = {}) {
        auto router = std::make_unique<LLMRouter>(std::move(settings), hooks(), &home.defaults(), &clock);
        // Let the start-up probe run now, so it does not land in the middle of a test.
        QCoreApplication::processEvents();
        daemonAsks = 0;
        return router;
    }

    void makeLocalUsable(LLMRouter& router) {
        daemonUp = true;
        installed = {"gemma4:latest"};
        QCoro::waitFor(router.probeOllama());
    }
};

LLMSettings settingsOf(LLMBackendKind kind, bool key = false) {
    LLMSettings s;
    s.backend = kind;
    if (key) s.geminiApiKey = QStringLiteral("chiave");
    return s;
}

QString nameOf(const std::shared_ptr<LLMBackend>& backend) {
    if (!backend) return QStringLiteral("<null>");
    return LLMRouter::isZeroBrain(backend.get()) ? QStringLiteral("zero") : backend->displayName();
}

struct RouteCase {
    const char* name;
    LLMBackendKind kind;
    bool apple, key, local, claude;
    QString chat, fileDescribe, spontaneous;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

const QString routeChatCloud = QStringLiteral("cloud:gemini-3.6-flash");
const QString routeFileCloud = QStringLiteral("cloud:gemini-3.7-flash");
const QString routeLiteCloud = QStringLiteral("cloud:gemini-3.1-flash-lite");

}  // namespace

class LLMRouterRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LLMRouterRoutes, EachTaskGetsTheFirstUsableBackendOfTheChoice) {
    const RouteCase& c = GetParam();
    RouterRig rig;
    rig.appleOn = c.apple;
    if (c.claude) rig.claudePath = QStringLiteral("/usr/local/bin/claude");
    auto router = rig.make(settingsOf(c.kind, c.key));
    if (c.local) rig.makeLocalUsable(*router);

    EXPECT_EQ(nameOf(router->backend(LLMTask::chat)), c.chat);
    EXPECT_EQ(nameOf(router->backend(LLMTask::fileDescribe)), c.fileDescribe);
    EXPECT_EQ(nameOf(router->backend(LLMTask::search)), c.fileDescribe);
    QString diary = c.fileDescribe;
    diary.replace(QStringLiteral("gemini-3.7-flash"), QStringLiteral("gemini-3.6-flash"));
    EXPECT_EQ(nameOf(router->backend(LLMTask::diaryEvolve)), diary);
    EXPECT_EQ(nameOf(router->backend(LLMTask::spontaneous)), c.spontaneous);
    EXPECT_EQ(nameOf(router->backend(LLMTask::activeWindow)), c.spontaneous);
    EXPECT_EQ(nameOf(router->currentBackend()), c.chat);
}

using K = LLMBackendKind;
INSTANTIATE_TEST_SUITE_P(
    Table, LLMRouterRoutes,
    ::testing::Values(
        RouteCase{"zeroEvenWithEverything", K::zero, true, true, true, true, "zero", "zero", "zero"},
        RouteCase{"ollamaUsable", K::ollama, true, true, true, false, "ollama", "ollama", "ollama"},
        RouteCase{"ollamaDown", K::ollama, true, true, false, false, "zero", "zero", "zero"},
        RouteCase{"geminiWithKey", K::gemini, true, true, true, false, routeChatCloud, routeFileCloud, routeLiteCloud},
        RouteCase{"geminiNoKeyApple", K::gemini, true, false, true, false, "apple", "apple", "apple"},
        RouteCase{"geminiNoKeyLocal", K::gemini, false, false, true, false, "ollama", "ollama", "ollama"},
        RouteCase{"geminiNothing", K::gemini, false, false, false, false, "zero", "zero", "zero"},
        RouteCase{"autoAppleCloud", K::auto_, true, true, true, false, "apple", routeFileCloud, "apple"},
        RouteCase{"autoAppleLocal", K::auto_, true, false, true, false, "apple", "ollama", "apple"},
        RouteCase{"autoAppleOnly", K::auto_, true, false, false, false, "apple", "apple", "apple"},
        RouteCase{"autoCloud", K::auto_, false, true, true, false, routeChatCloud, routeFileCloud, routeLiteCloud},
        RouteCase{"autoLocal", K::auto_, false, false, true, false, "ollama", "ollama", "ollama"},
        RouteCase{"autoNothing", K::auto_, false, false, false, false, "zero", "zero", "zero"},
        RouteCase{"appleOn", K::apple, true, true, true, false, "apple", "apple", "apple"},
        RouteCase{"appleOff", K::apple, false, true, true, false, "zero", "zero", "zero"},
        RouteCase{"claudeFound", K::claudeCLI, true, true, true, true, "cli", "cli", "cli-bg"},
        RouteCase{"claudeMissingReadsAsAuto", K::claudeCLI, false, true, false, false, routeChatCloud, routeFileCloud,
                  routeLiteCloud}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LLMRouter, BackgroundChatterOffGivesTheZeroBrainOnly) {
    RouterRig rig;
    rig.appleOn = true;
    rig.home.defaults().setBool("LLMRouter.aiForBackgroundChatter", false);
    for (K kind : {K::auto_, K::gemini, K::apple}) {
        auto router = rig.make(settingsOf(kind, true));
        EXPECT_EQ(nameOf(router->backend(LLMTask::spontaneous)), "zero");
        EXPECT_EQ(nameOf(router->backend(LLMTask::activeWindow)), "zero");
        EXPECT_NE(nameOf(router->backend(LLMTask::chat)), "zero");
    }
    rig.claudePath = QStringLiteral("/bin/claude");
    EXPECT_EQ(nameOf(rig.make(settingsOf(K::claudeCLI))->backend(LLMTask::spontaneous)), "zero");
}

TEST(LLMRouter, SwitchesReadAsOnUnlessStoredOff) {
    TempHome home;
    Defaults& d = home.defaults();
    EXPECT_TRUE(LLMRouter::localEnabled(d));
    EXPECT_TRUE(LLMRouter::aiForBackgroundChatter(d));
    d.setString("LLMRouter.localEnabled", "no");
    d.setInt("LLMRouter.aiForBackgroundChatter", 0);
    EXPECT_TRUE(LLMRouter::localEnabled(d));
    EXPECT_TRUE(LLMRouter::aiForBackgroundChatter(d));
    d.setBool("LLMRouter.localEnabled", false);
    EXPECT_FALSE(LLMRouter::localEnabled(d));
}

TEST(LLMRouter, CloudModelPerTaskUnlessTheSettingsNameOne) {
    RouterRig rig;
    auto router = rig.make(settingsOf(K::gemini, true));
    EXPECT_EQ(router->geminiModel(LLMTask::chat), "gemini-3.6-flash");
    EXPECT_EQ(router->geminiModel(LLMTask::diaryEvolve), "gemini-3.6-flash");
    EXPECT_EQ(router->geminiModel(LLMTask::fileDescribe), "gemini-3.7-flash");
    EXPECT_EQ(router->geminiModel(LLMTask::search), "gemini-3.7-flash");
    EXPECT_EQ(router->geminiModel(LLMTask::spontaneous), "gemini-3.1-flash-lite");
    EXPECT_EQ(router->geminiModel(LLMTask::activeWindow), "gemini-3.1-flash-lite");

    LLMSettings s = router->settings();
    s.geminiModel = QStringLiteral(" x ");
    router->setSettings(s);
    EXPECT_EQ(router->geminiModel(LLMTask::spontaneous), " x ");
    EXPECT_EQ(nameOf(router->backend(LLMTask::fileDescribe)), "cloud: x ");
    s.geminiModel = QString();
    router->setSettings(s);
    EXPECT_EQ(router->geminiModel(LLMTask::chat), "gemini-3.6-flash");
}

TEST(LLMRouter, EmptyKeyIsNoCloudAccess) {
    RouterRig rig;
    LLMSettings s = settingsOf(K::gemini);
    s.geminiApiKey = QString();
    auto router = rig.make(s);
    EXPECT_FALSE(router->hasGeminiKey());
    EXPECT_FALSE(router->hasCloudAccess());
    EXPECT_EQ(nameOf(router->backend(LLMTask::chat)), "zero");
    EXPECT_TRUE(rig.cloudModels.isEmpty());
}

TEST(LLMRouter, ClaudeChoiceWithoutTheProgramReadsAsAuto) {
    int asked = 0;
    const auto installed = [&asked] {
        ++asked;
        return false;
    };
    EXPECT_EQ(LLMRouter::effectiveKind(K::gemini, installed), K::gemini);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(LLMRouter::effectiveKind(K::claudeCLI, installed), K::auto_);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LLMRouter::effectiveKind(K::claudeCLI, [] { return true; }), K::claudeCLI);

    RouterRig rig;
    auto router = rig.make(settingsOf(K::claudeCLI));
    EXPECT_EQ(router->effectiveBackendKind(), K::auto_);
    rig.claudePath = QStringLiteral("/usr/bin/claude");
    EXPECT_EQ(router->effectiveBackendKind(), K::claudeCLI);
}

TEST(LLMRouter, LocalBrainNeedsTheServerAndItsExactModel) {
    struct Case {
        QStringList installed;
        bool usable;
    };
    for (const Case& c : std::vector<Case>{{{"gemma4"}, true},
                                           {{"llama3.2:1b", "gemma4:latest"}, true},
                                           {{"GEMMA4"}, false},
                                           {{"gemma4:e2b"}, false},
                                           {{}, false}}) {
        RouterRig rig;
        auto router = rig.make(settingsOf(K::ollama));
        rig.daemonUp = true;
        rig.installed = c.installed;
        QCoro::waitFor(router->probeOllama());
        EXPECT_TRUE(router->ollamaAvailable());
        EXPECT_EQ(router->localBrainUsable(), c.usable) << c.installed.join(',').toStdString();
    }
}

TEST(LLMRouter, LocalBrainRunsTheUsersModel) {
    struct Case {
        const char* chosen;  // "Ollama.model"; empty: unset
        QStringList installed;
        bool usable;
        const char* model;  // what the chat request names
    };
    for (const Case& c : std::vector<Case>{{"", {"gemma4"}, true, "gemma4"},
                                           {"qwen2.5:0.5b", {"qwen2.5:0.5b"}, true, "qwen2.5:0.5b"},
                                           {" llama3.2:1b ", {"llama3.2:1b"}, true, "llama3.2:1b"},
                                           {"qwen2.5:0.5b", {"gemma4"}, false, nullptr},
                                           {"", {"qwen2.5:0.5b"}, false, nullptr}}) {
        SCOPED_TRACE(std::string(c.chosen) + " / " + c.installed.join(',').toStdString());
        RouterRig rig;
        if (*c.chosen) rig.home.defaults().setString("Ollama.model", c.chosen);
        LLMRouterBackends hooks = rig.hooks();
        hooks.ollama = [] { return std::make_shared<OllamaBackend>(); };
        LLMRouter router(settingsOf(K::ollama), hooks, &rig.home.defaults(), &rig.clock);
        rig.daemonUp = true;
        rig.installed = c.installed;
        QCoro::waitFor(router.probeOllama());
        EXPECT_EQ(router.localBrainUsable(), c.usable);
        EXPECT_EQ(router.localModelMissing(), !c.usable);
        const auto chat = router.backend(LLMTask::chat);
        if (c.model) {
            const auto* local = dynamic_cast<const OllamaBackend*>(chat.get());
            ASSERT_NE(local, nullptr);
            EXPECT_EQ(local->model(), QString(c.model));
        } else {
            EXPECT_TRUE(LLMRouter::isZeroBrain(chat.get()));
        }
    }
}

TEST(LLMRouter, ProbeStartsTheServerOnlyWhenItIsTheChoice) {
    RouterRig rig;
    auto router = rig.make(settingsOf(K::auto_));
    rig.cached = {"gemma4"};
    QCoro::waitFor(router->probeOllama());
    EXPECT_EQ(rig.daemonAsks, 2);
    EXPECT_EQ(rig.daemonStarts, 0);
    EXPECT_FALSE(router->ollamaAvailable());
    // A server that stays down leaves the last known list alone.
    EXPECT_EQ(rig.cached, QStringList{"gemma4"});

    router->setSettings(settingsOf(K::ollama));
    QCoro::waitFor(router->probeOllama());
    EXPECT_EQ(rig.daemonStarts, 1);

    rig.makeLocalUsable(*router);
    EXPECT_TRUE(router->localBrainUsable());
    rig.home.defaults().setBool("LLMRouter.localEnabled", false);
    rig.daemonAsks = 0;
    QCoro::waitFor(router->probeOllama());
    EXPECT_EQ(rig.daemonAsks, 0);
    EXPECT_FALSE(router->localBrainUsable());
}

TEST(LLMRouter, StartupProbeFindsTheServer) {
    RouterRig rig;
    rig.daemonUp = true;
    rig.installed = {"gemma4"};
    auto router = rig.make(settingsOf(K::ollama));
    EXPECT_TRUE(router->ollamaAvailable());
    EXPECT_EQ(nameOf(router->backend(LLMTask::chat)), "ollama");
}

TEST(LLMRouter, ReplyComesBackAsTheBackendGaveIt) {
    RouterRig rig;
    rig.cloudReplies = {QStringLiteral("**ciao**"), std::nullopt};
    auto router = rig.make(settingsOf(K::gemini, true));
    EXPECT_EQ(QCoro::waitFor(router->generate("p", LLMTask::spontaneous)), QString("**ciao**"));
    // No reply stays no reply: the router neither retries nor asks another backend.
    rig.cloudModels.clear();
    EXPECT_EQ(QCoro::waitFor(router->generate("p", LLMTask::chat)), std::nullopt);
    EXPECT_EQ(rig.cloudModels, QStringList{"gemini-3.6-flash"});
}

TEST(LLMRouter, LocalSpontaneousLinesAreCleanedUp) {
    RouterRig rig;
    rig.localReplies = {QStringLiteral("# Pensiero\n\n**Che** noia."), QStringLiteral("# Solo titolo"),
                        std::nullopt, QStringLiteral("# Pensiero\n\n**Che** noia.")};
    auto router = rig.make(settingsOf(K::ollama));
    rig.makeLocalUsable(*router);
    EXPECT_EQ(QCoro::waitFor(router->generate("p", LLMTask::spontaneous)), QString("Che noia."));
    EXPECT_EQ(QCoro::waitFor(router->generate("p", LLMTask::spontaneous)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(router->generate("p", LLMTask::spontaneous)), std::nullopt);
    // Only background lines get the heavy clean-up.
    rig.localReplies = {QStringLiteral("# Pensiero\n\n**Che** noia.")};
    EXPECT_EQ(QCoro::waitFor(router->generate("p", LLMTask::chat)), QString("# Pensiero\n\n**Che** noia."));
}

TEST(LLMRouter, ZeroBrainAnswersWhenNothingElseCan) {
    RouterRig rig;
    auto router = rig.make(settingsOf(K::auto_));
    const auto reply = QCoro::waitFor(router->generate(QStringLiteral("Nome file: \"x.zip\""), LLMTask::fileDescribe));
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->isEmpty());
}

TEST(LLMRouter, SlowReplyOutlivesTheRouter) {
    RouterRig rig;
    LLMRouterBackends hooks = rig.hooks();
    hooks.makeCloud = [](QString, LLMSettings) {
        auto slow = std::make_shared<FakeLLMBackend>("lento");
        slow->replies = {QStringLiteral("con calma")};
        slow->delayMs = 30;
        return slow;
    };
    auto router = std::make_unique<LLMRouter>(settingsOf(K::gemini, true), hooks, &rig.home.defaults(), &rig.clock);
    auto task = router->generate("p", LLMTask::chat);
    router.reset();
    EXPECT_EQ(QCoro::waitFor(std::move(task)), QString("con calma"));
}

TEST(LLMRouter, ReturnedZeroBrainIsACopyOfThatMoment) {
    RouterRig rig;
    auto router = rig.make(settingsOf(K::zero));
    router->updateZero([](FallbackBrain& z) { z.petName = QStringLiteral("Nino"); });
    const auto before = router->backend(LLMTask::chat);
    router->updateZero([](FallbackBrain& z) { z.petName = QStringLiteral("Rino"); });
    EXPECT_EQ(static_cast<FallbackBrain&>(*before).petName, "Nino");
    EXPECT_EQ(static_cast<FallbackBrain&>(*router->backend(LLMTask::chat)).petName, "Rino");
    EXPECT_EQ(router->zero().petName, "Rino");
}

TEST(LLMRouter, ClaudeModelFollowsTheSettings) {
    struct Case {
        std::optional<QString> alias;
        QString label, model;
    };
    for (const Case& c : std::vector<Case>{{QStringLiteral("Sonnet "), "Sonnet", "sonnet"},
                                           {QStringLiteral("\nSONNET"), "Sonnet", "sonnet"},
                                           {QStringLiteral("opus"), "Haiku", "haiku"},
                                           {QString(), "Haiku", "haiku"},
                                           {std::nullopt, "Haiku", "haiku"}}) {
        RouterRig rig;
        LLMSettings s = settingsOf(K::claudeCLI);
        s.claudeCLIModel = c.alias;
        auto router = rig.make(s);
        EXPECT_EQ(router->claudeCLIModelLabel(), c.label);
        EXPECT_EQ(rig.cli->model, c.model);
        EXPECT_EQ(rig.cliBackground->model, c.model);
    }
    RouterRig rig;
    auto router = rig.make(settingsOf(K::claudeCLI));
    LLMSettings s = router->settings();
    s.claudeCLIModel = QStringLiteral("sonnet");
    router->setSettings(s);
    EXPECT_EQ(rig.cli->model, "sonnet");
    EXPECT_EQ(rig.cliBackground->model, "sonnet");
}

TEST(LLMRouter, BackgroundChatterOfTheClaudeBrainIsRationed) {
    RouterRig rig;
    rig.claudePath = QStringLiteral("/usr/bin/claude");
    auto router = rig.make(settingsOf(K::claudeCLI));
    rig.cliBackground->replies.assign(30, QStringLiteral("dal programma"));
    const auto ask = [&] { return QCoro::waitFor(router->generate(QStringLiteral("Nome file: \"x.zip\""), LLMTask::spontaneous)); };

    // Nothing in the first two minutes.
    rig.clock.advance(119);
    EXPECT_NE(ask(), QString("dal programma"));
    EXPECT_TRUE(rig.cliBackground->prompts.isEmpty());
    rig.clock.advance(1);
    EXPECT_EQ(ask(), QString("dal programma"));

    // Then up to 24 a day.
    for (int i = 1; i < ClaudeCLIUsage::backgroundDailyRation; ++i) ask();
    EXPECT_EQ(rig.cliBackground->prompts.size(), 24);
    EXPECT_NE(ask(), QString("dal programma"));
    EXPECT_EQ(rig.cliBackground->prompts.size(), 24);
    EXPECT_EQ(rig.home.defaults().intValue("ClaudeCLI.background.count"), 24);

    // The one rationed backend lives as long as the router; chat never goes through it.
    EXPECT_EQ(router->backend(LLMTask::spontaneous), router->backend(LLMTask::activeWindow));
    EXPECT_EQ(router->backend(LLMTask::chat), std::static_pointer_cast<LLMBackend>(rig.cli));
}

TEST(LLMRouter, EmbeddingKeyProviderFollowsTheSettingsAndOutlivesTheRouter) {
    RouterRig rig;
    auto router = rig.make(settingsOf(K::auto_));
    ASSERT_TRUE(rig.embeddingKey);
    EXPECT_EQ(rig.embeddingKey(), std::nullopt);
    router->setSettings(settingsOf(K::auto_, true));
    EXPECT_EQ(rig.embeddingKey(), QString("chiave"));
    router.reset();
    EXPECT_EQ(rig.embeddingKey(), std::nullopt);
}

TEST(LLMRouter, SpeechKeyPrefersTheSpeechKey) {
    RouterRig rig;
    LLMSettings s = settingsOf(K::auto_, true);
    EXPECT_EQ(rig.make(s)->speechApiKey(), QString("chiave"));
    s.googleTTSApiKey = QStringLiteral("voce");
    EXPECT_EQ(rig.make(s)->speechApiKey(), QString("voce"));
}

TEST(RationedBackend, ConsumesOncePerGenerationAndFallsBackWhenRefused) {
    auto primary = std::make_shared<FakeLLMBackend>("primo");
    auto fallback = std::make_shared<FakeLLMBackend>("riserva", true);
    primary->replies.assign(4, QStringLiteral("p"));
    fallback->replies.assign(4, QStringLiteral("f"));
    int consumed = 0;
    RationedBackend rationed(primary, fallback, [&consumed] { return ++consumed <= 2; });

    EXPECT_EQ(rationed.displayName(), "primo");
    EXPECT_FALSE(rationed.isLocal());
    EXPECT_FALSE(rationed.supportsTools());
    rationed.warmup();
    EXPECT_EQ(primary->warmups, 1);
    EXPECT_TRUE(rationed.isReady());
    EXPECT_EQ(consumed, 0);

    EXPECT_EQ(QCoro::waitFor(rationed.generate("a")), QString("p"));
    EXPECT_EQ(QCoro::waitFor(rationed.generateLong("b")), QString("p"));
    EXPECT_EQ(QCoro::waitFor(rationed.generateMultimodal("c", std::nullopt)), QString("f"));
    EXPECT_EQ(QCoro::waitFor(rationed.generateWithTools("d", nullptr, nullptr, false, nullptr)), QString("f"));
    EXPECT_EQ(consumed, 4);

    primary->ready = false;
    EXPECT_TRUE(rationed.isReady());
    fallback->ready = false;
    EXPECT_FALSE(rationed.isReady());
}

TEST(RationedBackend, GrantedSlotCountsEvenWithoutReply) {
    auto primary = std::make_shared<FakeLLMBackend>("primo");
    auto fallback = std::make_shared<FakeLLMBackend>("riserva");
    fallback->replies = {QStringLiteral("f")};
    RationedBackend rationed(primary, fallback, [] { return true; });
    EXPECT_EQ(QCoro::waitFor(rationed.generate("a")), std::nullopt);
    EXPECT_TRUE(fallback->prompts.isEmpty());
}

TEST(ClaudeCLIUsage, DailyRationOfBackgroundCalls) {
    TempHome home;
    Defaults& d = home.defaults();
    const QDateTime launched(QDate(2026, 3, 7), QTime(10, 0), Qt::LocalTime);
    EXPECT_EQ(ClaudeCLIUsage::dayKey(launched), "2026-3-7");

    EXPECT_FALSE(ClaudeCLIUsage::consumeBackgroundSlot(launched.addSecs(119), d, launched));
    EXPECT_FALSE(d.contains("ClaudeCLI.background.count"));
    EXPECT_TRUE(ClaudeCLIUsage::consumeBackgroundSlot(launched.addSecs(120), d, launched));
    EXPECT_EQ(d.intValue("ClaudeCLI.background.count"), 1);

    d.setInt("ClaudeCLI.background.count", 24);
    EXPECT_FALSE(ClaudeCLIUsage::consumeBackgroundSlot(launched.addSecs(600), d, launched));
    EXPECT_EQ(d.intValue("ClaudeCLI.background.count"), 24);

    // A new day starts again from one.
    EXPECT_TRUE(ClaudeCLIUsage::consumeBackgroundSlot(launched.addDays(1), d, launched));
    EXPECT_EQ(d.stringValue("ClaudeCLI.background.day"), "2026-3-8");
    EXPECT_EQ(d.intValue("ClaudeCLI.background.count"), 1);
}

TEST(LLMRouter, WorldInterfaceAnswersForChat) {
    RouterRig rig;
    rig.appleOn = true;
    auto router = rig.make(settingsOf(K::gemini, true));
    ModelRouter& world = *router;
    EXPECT_TRUE(world.hasCloudAccess());
    EXPECT_FALSE(world.ollamaAvailable());
    EXPECT_EQ(nameOf(world.chatBackend()), routeChatCloud);
    EXPECT_EQ(nameOf(world.resolvedChatBackend()), routeChatCloud);
    world.updateZero([](ModelRouter::ZeroBrainView& z) { z.petName = QStringLiteral("Nino"); });
    EXPECT_EQ(ModelRouter::zeroBrain(world.zero())->petName, "Nino");
}

// The zero brain answering because the chosen brain is missing speaks of that brain, never of a
// cloud the user did not choose; with no model chosen its lines stay its own.
TEST(LLMRouter, ZeroBrainStandingInSpeaksOfTheChosenBrain) {
    const QString cloudLine =
        QStringLiteral("Con un cervello cloud acceso avrei già risposto. Così, mi limito a giudicarti. 🥕");
    struct Case {
        LLMBackendKind chosen;
        QString line;  // the deflection that names a brain
    };
    const Case cases[] = {
        {K::ollama, QStringLiteral("Con il cervello locale acceso avrei già risposto. Così, mi limito a giudicarti. 🥕")},
        {K::claudeCLI, QStringLiteral("Con Claude acceso avrei già risposto. Così, mi limito a giudicarti. 🥕")},
        {K::apple, QStringLiteral("Con il cervello di sistema acceso avrei già risposto. Così, mi limito a giudicarti. 🥕")},
        {K::gemini, cloudLine},
        {K::auto_, cloudLine},
        {K::zero, cloudLine},
    };
    for (const Case& c : cases) {
        RouterRig rig;  // nothing reachable: no local server, no key, no on-device model, no program
        auto router = rig.make(settingsOf(c.chosen));
        const auto backend = router->backend(LLMTask::chat);
        ASSERT_TRUE(LLMRouter::isZeroBrain(backend.get())) << qPrintable(rawValue(c.chosen));
        // The brain chat answers with now, and the one that steps in after a model gave nothing.
        for (const FallbackBrain& zero : {static_cast<const FallbackBrain&>(*backend), router->zero()}) {
            const QStringList lines = FallbackBrain::deflectionLines(zero.standsInFor);
            EXPECT_EQ(lines.size(), CannedPool::genericFallback.size());
            EXPECT_TRUE(lines.contains(c.line)) << qPrintable(rawValue(c.chosen));
            if (c.line != cloudLine) EXPECT_FALSE(lines.contains(cloudLine)) << qPrintable(rawValue(c.chosen));
        }
    }
}
