#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Model/PetStats.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/IntentRecognizer.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/Notifier.h"
#include "Core/World/Services/SemanticMemory.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/SoundPlayer.h"
#include "Core/World/Services/Pasteboard.h"
#include "Core/World/Services/StepTrace.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Random.h"
#include "Platform/DesktopSource.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

// Statistics kept in memory; counts the saves.
class FakeStatsStore final : public StatsStore {
public:
    std::optional<PetStats> saved;
    int saves = 0;
    std::optional<PetStats> load() override { return saved; }
    void save(const PetStats& stats) override {
        saved = stats;
        ++saves;
    }
};

// Remembers every stage of every step, in order.
class RecordingStepTrace final : public StepTrace {
public:
    std::vector<std::string> stages;
    void enter(const char* stage) override { stages.emplace_back(stage); }
};

// Remembers what it was asked to answer.
class FakeChatResponder final : public ChatResponder {
public:
    struct Call {
        QString text;
        bool bypassRegistry = false;
    };
    std::vector<Call> answered;
    QStringList activityQuestions;
    QStringList traced;
    void answer(World&, const QString& text, bool bypass, bool, const std::optional<QString>&) override {
        answered.push_back({text, bypass});
    }
    void tellCurrentActivity(World&, const QString& userMessage) override { activityQuestions << userMessage; }
    void traceAwaitAsync(const QString& step) override { traced << step; }
};

// Recognises the sentences it was taught.
class FakeIntentRecognizer final : public IntentRecognizer {
public:
    std::map<QString, QString> intents;
    std::optional<QString> bestIntentId(const QString& text) override {
        auto it = intents.find(text);
        if (it == intents.end()) return std::nullopt;
        return it->second;
    }
};

class FakeEventLog final : public EventLog {
public:
    std::vector<std::pair<QString, QString>> events;
    void event(const QString& tag, const QString& text) override { events.emplace_back(tag, text); }
    QStringList texts(const QString& tag) const {
        QStringList out;
        for (const auto& [t, x] : events)
            if (t == tag) out << x;
        return out;
    }
};

class FakeNotifier final : public Notifier {
public:
    QStringList hunger;
    void notifyHunger(const QString& petName) override { hunger << petName; }
    QStringList evolutions;
    void notifyEvolution(const QString& petName, const QString& summary) override { evolutions << petName + ": " + summary; }
    bool delivers = true;  // a desktop with a notification service
    bool isBundled() const override { return delivers; }
    bool authorized() const override { return delivers; }
};

class FakeVoice final : public Voice {
public:
    bool on = true;
    bool busy = false;
    QStringList spoken;
    std::function<bool()> suppress;
    std::function<std::optional<QString>()> keys;
    bool enabled() const override { return on; }
    bool isBusy() const override { return busy; }
    void speakInternal(const QString& line) override { spoken << line; }
    void stop() override {}
    void setSuppressPredicate(std::function<bool()> p) override { suppress = std::move(p); }
    void setApiKeyProvider(std::function<std::optional<QString>()> p) override { keys = std::move(p); }
    bool suppressed() const override { return suppress && suppress(); }
};

class FakeSoundPlayer final : public SoundPlayer {
public:
    QStringList played;
    void play(const QString& name) override { played << name; }
};

// A clipboard set by hand; copy() moves the change counter as a real copy does.
class FakePasteboard final : public Pasteboard {
public:
    int count = 0;
    std::optional<QString> text;
    bool secret = false;
    void copy(const QString& t, bool isSecret = false) {
        text = t;
        secret = isSecret;
        ++count;
    }
    int changeCount() const override { return count; }
    bool setSecretText(const QString& t) override {
        copy(t, true);
        return true;
    }
    std::optional<QString> plainText() const override { return text; }
    bool holdsSecret() const override { return secret; }
};

// A world on a fake clock, a seeded random source, a temporary home and recording fakes:
//   WorldHarness h;  h.world().step(1.0 / 60);
// Adjust the fakes (saved statistics, intents, the home's files) before the first world().
class WorldHarness {
public:
    explicit WorldHarness(Rect frame = Rect(0, 0, 1440, 900), uint64_t seed = 7)
        : frame_(frame), random(seed) {}

    World& world() {
        if (!world_) {
            WorldServices s;
            s.clock = &clock;
            s.random = &random;
            s.defaults = &home.defaults();
            s.stats = stats;
            s.router = router;
            s.eventLog = log;
            s.chat = responder ? responder : chat;
            s.semantic = semantic;
            s.intents = intents;
            s.voice = voice;
            s.notifier = desktopNotifier ? desktopNotifier : notifier;
            s.sounds = sounds;
            s.trace = recordStages ? &trace : nullptr;
            s.desktop = desktop;
            s.sysMon = sysMon;
            s.pasteboard = pasteboard ? pasteboard : clipboard;
            s.diary = diary;
            world_ = std::make_unique<World>(frame_, s);
            // No music player unless a test brings one: the harness never asks the real bus.
            world_->musicSource = [] { return std::vector<NowPlayingStatus>{}; };
        }
        return *world_;
    }
    void reset() { world_.reset(); }

    // Stands the pet on the bottom of the play area, as after its first landing, so a walking pet
    // has a floor under it.
    void placeOnGround() {
        World& w = world();
        w.rebuildSurfaces();
        w.pet.x = w.geometry.gameBounds.midX();
        w.pet.y = w.geometry.gameBounds.minY();
        w.pet.vx = 0;
        w.pet.vy = 0;
        w.pet.orientation = Orientation::floor;
        w.pet.surface = w.geometry.floors.front();
    }

    // Steps the world at 60 frames a second for `seconds` of simulated time, moving the clock along.
    void run(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            clock.advance(dt);
            world().step(dt);
        }
    }

    TempHome home;
    FakeClock clock;
    SeededRandom random;
    std::shared_ptr<FakeStatsStore> stats = std::make_shared<FakeStatsStore>();
    std::shared_ptr<ModelRouter> router =
        std::make_shared<LLMRouter>(LLMSettings{}, LLMRouterBackends{}, &home.defaults(), &clock);
    std::shared_ptr<FakeEventLog> log = std::make_shared<FakeEventLog>();
    std::shared_ptr<FakeChatResponder> chat = std::make_shared<FakeChatResponder>();
    // When set, answers chat in place of the recording fake (the real router, for example).
    std::shared_ptr<ChatResponder> responder;
    // Empty: no semantic memory.
    std::shared_ptr<SemanticMemory> semantic;
    // Readings at rest until a test sets them.
    std::shared_ptr<SystemMonitor> sysMon = std::make_shared<QuietSystemMonitor>();
    // When set, replaces the hand-driven clipboard.
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<FakePasteboard> clipboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<FakeIntentRecognizer> intents = std::make_shared<FakeIntentRecognizer>();
    std::shared_ptr<FakeVoice> voice = std::make_shared<FakeVoice>();
    std::shared_ptr<FakeNotifier> notifier = std::make_shared<FakeNotifier>();
    // When set, posts in place of the recording fake (the real notifier on a private bus).
    std::shared_ptr<Notifier> desktopNotifier;
    std::shared_ptr<FakeSoundPlayer> sounds = std::make_shared<FakeSoundPlayer>();
    RecordingStepTrace trace;
    bool recordStages = true;
    // Empty (no windows, no Dock) unless a test hands in a desktop.
    std::shared_ptr<DesktopSource> desktop;
    // Empty: the diary file in the test's home.
    std::shared_ptr<DiaryStore> diary;

private:
    Rect frame_;
    std::unique_ptr<World> world_;
};
