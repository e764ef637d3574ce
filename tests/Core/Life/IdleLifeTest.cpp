#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <set>

#include "Storage/ApiKeyShape.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/DodeVevedEraruz.h"
#include "support/FakeDesktopSource.h"
#include "support/WorldFakes.h"

namespace {

struct IdleLife : ::testing::Test {
    WorldHarness h;
    World* w = nullptr;
    std::shared_ptr<FakeDesktopSource> desktop = std::make_shared<FakeDesktopSource>();
    void SetUp() override {
        h.desktop = desktop;
        h.recordStages = false;
        // Hides and swings would come in the way of the lines these tests watch.
        h.home.defaults().setBool(QStringLiteral("PlayfulMoves.enabled"), false);
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
        far();
    }
    void far() { w->geometry.mouseLocation = Point(w->pet.x + 600, w->pet.y + 600); }
    void sleepFor(double seconds) {
        w->pet.setState(PetState::sleep, seconds);
        w->pet.lastZSpawn = 0;
    }
    void frame(double dt = 1.0 / 60) {
        h.clock.advance(dt);
        w->step(dt);
    }
    // Keeps the user's idle time growing with the clock.
    void runIdle(double seconds, double startIdle) {
        double idle = startIdle;
        for (double t = 0; t < seconds; t += 0.25) {
            idle += 0.25;
            desktop->idleSeconds = idle;
            frame(0.25);
        }
    }
};

}  // namespace

TEST_F(IdleLife, SleepEndsByPointerByCpuOrByItsDuration) {
    struct Case {
        const char* name;
        double pointerDistance;
        double cpu;
        bool hardwareOn;
        double awakeAfter;  // seconds until the pet walks
    };
    const Case cases[] = {
        {"pointer at 100 pt wakes at once", 100, 0, true, 0.02},
        {"pointer at 120 pt sleeps on", 120, 0, true, 20.0},
        {"a busy CPU wakes it", 600, 45, true, 0.02},
        {"a busy CPU is not felt with hardware reactions off", 600, 45, false, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.home.defaults().setBool(QStringLiteral("HardwareReactions.enabled"), c.hardwareOn);
        h.sysMon->cpuPercent = c.cpu;
        sleepFor(20);
        w->geometry.mouseLocation = Point(w->pet.x + c.pointerDistance, w->pet.y);
        double t = 0;
        while (w->pet.state == PetState::sleep && t < 60) {
            frame(0.01);
            t += 0.01;
        }
        EXPECT_EQ(w->pet.state, PetState::walk);
        EXPECT_NEAR(t, c.awakeAfter, 0.05);
    }
}

TEST_F(IdleLife, ASleepingPetBreathesZsThatFadeInAboutThreeSeconds) {
    sleepFor(25);
    frame(0.86);  // first Z once the state timer passes 0.85 s
    ASSERT_EQ(w->pet.zParticles.size(), 1u);
    const ZParticle first = w->pet.zParticles.front();
    EXPECT_NEAR(first.y, w->pet.y + 1.9 * w->petBodyRadius() + 22 * 0.86 * 0, 30);
    EXPECT_GT(first.vy, 0);
    // A Z of life 1 is gone after 1 / 0.35 ≈ 2.86 s.
    w->pet.zParticles.clear();
    w->spawnZ();
    for (int i = 0; i < 171; ++i) w->updateZParticles(1.0 / 60);
    EXPECT_EQ(w->pet.zParticles.size(), 1u);
    for (int i = 0; i < 2; ++i) w->updateZParticles(1.0 / 60);
    EXPECT_TRUE(w->pet.zParticles.empty());
}

TEST_F(IdleLife, AWalkingPetLeftAloneNapsBrieflyAndWakesAgain) {
    // Over ten minutes of walking with the pointer far away the pet never sleeps more than 25 s
    // in one go.
    h.home.defaults().setBool(QStringLiteral("PlayfulMoves.enabled"), true);
    double asleep = 0, longest = 0;
    for (int i = 0; i < 60 * 600; ++i) {
        frame();
        if (w->pet.state == PetState::sleep) asleep += 1.0 / 60;
        else asleep = 0;
        longest = std::max(longest, asleep);
    }
    EXPECT_LE(longest, 25.1);
}

TEST_F(IdleLife, IdleBucketsSpeakOnceEachAndTheReturnDrainsTheQueue) {
    // A relaxing break would fill the bubble the half-minute check waits to find empty.
    h.home.defaults().setBool(QStringLiteral("Relaxing.enabled"), false);
    w->pet.setState(PetState::idle(IdleAction::sit), 1e9);
    runIdle(25 * 60, 0);
    EXPECT_EQ(w->idleness.idlenessLastBuckedFired, 1200);
    EXPECT_EQ(h.voice->spoken.count(QStringLiteral("respira, prenditi una carota")), 1);
    EXPECT_EQ(h.voice->spoken.count(QStringLiteral("ehilà, ci sei? il mouse si è impolverato")), 1);

    w->pet.bubble.reset();
    w->pet.showBubble(QStringLiteral("vecchio pensiero"), 3, true);
    w->pet.showBubble(QStringLiteral("pensiero in coda"), 3, true);
    w->pet.showBubble(QStringLiteral("risposta in coda"), 3, false);
    w->pet.bubble.reset();
    desktop->idleSeconds = 2;
    for (int i = 0; i < 30 * 4; ++i) frame(0.25);
    EXPECT_EQ(h.log->texts(QStringLiteral("p12-drain")),
              QStringList{QStringLiteral("user back after idle bucket=20min → drained queue")});
    EXPECT_EQ(w->idleness.idlenessLastBuckedFired, 0);
}

TEST_F(IdleLife, ABucketDueWhileThePetIsBusyWaitsForAFreePet) {
    w->pet.setState(PetState::eat, 1e9);
    runIdle(6 * 60, 0);
    EXPECT_EQ(w->idleness.idlenessLastBuckedFired, 0);
    w->pet.setState(PetState::idle(IdleAction::sit), 1e9);
    runIdle(31, 6 * 60);
    EXPECT_EQ(w->idleness.idlenessLastBuckedFired, 300);
}

TEST_F(IdleLife, ClipboardHistoryKeepsShortTextsButNeverLongOrSecretOnes) {
    h.home.defaults().setBool(QStringLiteral("ClipboardPeek.enabled"), false);
    w->pet.setState(PetState::idle(IdleAction::sit), 1e9);
    const auto copyAndWait = [&](const QString& text, bool secret) {
        h.clipboard->copy(text, secret);
        for (int i = 0; i < 4 * 4; ++i) frame(0.25);
    };
    copyAndWait(QStringLiteral("ciao mondo"), false);
    ASSERT_EQ(w->clipboard.clipboardHistory.size(), 1u);
    copyAndWait(QString(5000, QLatin1Char('x')), false);
    copyAndWait(QStringLiteral("hunter2-password"), true);
    copyAndWait(QStringLiteral("   \n "), false);
    EXPECT_EQ(w->clipboard.clipboardHistory.size(), 1u);
    EXPECT_EQ(w->clipboard.clipboardLastChangeCount, h.clipboard->count);
}

TEST_F(IdleLife, ClipboardRemarksComeAtMostEveryNinetySecondsAndNeverOnSecrets) {
    w->pet.setState(PetState::idle(IdleAction::sit), 1e9);
    // Other lines (thoughts, kaomoji, a relaxing break) share the bubble: the remarks are counted
    // by the time each one is recorded.
    std::vector<double> remarks;
    for (int i = 0; i < 200; ++i) {
        h.clipboard->copy(QStringLiteral("https://example.org/%1").arg(i));
        for (int k = 0; k < 12; ++k) {
            const double before = w->clipboard.lastClipboardCommentAt;
            frame(0.25);
            if (w->clipboard.lastClipboardCommentAt != before) {
                remarks.push_back(w->clipboard.lastClipboardCommentAt);
                ASSERT_TRUE(w->pet.bubble);
                w->pet.bubble.reset();
            }
        }
    }
    // 200 copies 3 s apart: 600 s allow at most 7 remarks 90 s apart.
    EXPECT_GE(remarks.size(), 3u);
    EXPECT_LE(remarks.size(), 7u);
    for (size_t i = 1; i < remarks.size(); ++i) EXPECT_GE(remarks[i] - remarks[i - 1], 90);

    w->clipboard.lastClipboardCommentAt = 0;
    for (int i = 0; i < 40; ++i) {
        h.clipboard->copy(QStringLiteral("segreto %1").arg(i), true);
        for (int k = 0; k < 12; ++k) frame(0.25);
    }
    EXPECT_EQ(w->clipboard.lastClipboardCommentAt, 0);
}

namespace {

const QString kGeminiKey = QStringLiteral("AIzaSyD3xQ_k9-Lm2Pq7Rs4Tu8Vw1Xy5Za6Bc0d");
const QString kTavilyKey = QStringLiteral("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");

// Every message the program logs while it lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { lines() << msg; });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

}  // namespace

TEST(ClipboardKeys, AKeyOfAKindTheProgramAsksForIsToldApart) {
    struct Case {
        const char* what;
        QString text;
        bool key;
    };
    const std::vector<Case> cases{
        {"Gemini key", kGeminiKey, true},
        {"Tavily key", kTavilyKey, true},
        {"older Tavily key", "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", true},
        {"key with spaces and line breaks around", "  \n" + kGeminiKey + "\r\n\t ", true},
        // A line of a settings file or a command copied whole holds the key all the same.
        {"key inside a sentence", "la mia key è " + kGeminiKey + ", non dirla a nessuno", true},
        {"key in a settings line", "TAVILY_API_KEY=" + kTavilyKey, true},
        {"ordinary text", "compra le carote domani", false},
        {"a key's placeholder", QString::fromUtf8("AIza…"), false},
        {"one character short", kGeminiKey.chopped(1), false},
        {"a longer run that starts like a key", kGeminiKey + "x", false},
        {"inside a longer word", "x" + kGeminiKey, false},
        {"Tavily prefix with too little after it", "tvly-abc123", false},
        {"a dot is not a key character", "tvly-...", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ApiKeyShape::holdsKey(c.text), c.key) << c.what;
}

TEST_F(IdleLife, ACopiedKeyIsNeitherRemarkedOnNorLoggedNorKept) {
    w->pet.setState(PetState::idle(IdleAction::sit), 1e9);
    LogCapture log;
    // Each copy is a fresh chance of a remark (one in two): ten of each would show one.
    const auto copyTenTimes = [&](const QString& text) {
        QStringList shown;
        for (int i = 0; i < 10; ++i) {
            w->clipboard.lastClipboardCommentAt = 0;
            w->pet.bubble.reset();
            h.clipboard->copy(text);
            for (int k = 0; k < 12; ++k) {
                frame(0.25);
                if (w->pet.bubble) shown << w->pet.bubble->text;
            }
        }
        return shown;
    };
    for (const QString& key : {kGeminiKey, kTavilyKey, "\n " + kGeminiKey + " \n", "export KEY=" + kTavilyKey}) {
        EXPECT_TRUE(copyTenTimes(key).isEmpty()) << key.toStdString();
        EXPECT_TRUE(w->clipboard.clipboardHistory.empty()) << key.toStdString();
        EXPECT_EQ(w->clipboard.clipboardLastChangeCount, h.clipboard->count);
    }
    EXPECT_FALSE(QFile::exists(ClipboardHistoryStore::url()));
    const QString logged = LogCapture::lines().join('\n');
    EXPECT_FALSE(logged.contains("AIza"));
    EXPECT_FALSE(logged.contains("tvly-"));

    // An ordinary copy is remarked on and kept as before.
    EXPECT_FALSE(copyTenTimes("compra le carote").isEmpty());
    ASSERT_EQ(w->clipboard.clipboardHistory.size(), 1u);
    QFile stored(ClipboardHistoryStore::url());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    EXPECT_TRUE(bytes.contains("compra le carote"));
    EXPECT_FALSE(bytes.contains("AIza"));
    EXPECT_FALSE(bytes.contains("tvly-"));
}

TEST_F(IdleLife, KaomojiOnlyWhileWalkingAndNotWithin35Seconds) {
    h.home.defaults().setBool(QStringLiteral("Idleness.enabled"), false);
    w->pet.setState(PetState::idle(IdleAction::sit), 1e9);
    for (int i = 0; i < 60 * 4; ++i) frame(0.25);
    EXPECT_FALSE(w->pet.bubble);

    std::vector<double> shownAt;
    for (int i = 0; i < 600 * 4; ++i) {
        w->updateKaomojiBubbles(0.25);
        h.clock.advance(0.25);
        if (w->pet.state != PetState::walk) w->pet.setState(PetState::walk, 0);
        if (w->pet.bubble) {
            shownAt.push_back(h.clock.now());
            w->pet.bubble.reset();
        }
    }
    ASSERT_GE(shownAt.size(), 3u);
    for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_GE(shownAt[i] - shownAt[i - 1], 35 - 1e-9);
}

TEST_F(IdleLife, TheOldestHalfOfTheLogsIsOfferedOnceThereAreEnough) {
    const QString dir = DodeVevedEraruz::logsDir();
    QDir().mkpath(dir);
    const auto makeLogs = [&](int n) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        for (int i = 0; i < n; ++i) {
            QFile f(dir + QStringLiteral("/%1.log").arg(i, 3, 10, QLatin1Char('0')));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    };
    struct Case {
        int logs, threshold;
        int offered;
    };
    for (const Case c : {Case{61, 30, 30}, Case{29, 30, 0}, Case{61, 50, 30}, Case{49, 50, 0}}) {
        SCOPED_TRACE(c.logs);
        makeLogs(c.logs);
        w->logSnack.snackThreshold = c.threshold;
        w->logSnack.lastSnackAskAt = 0;
        w->logSnack.logSnackAccum = 0;
        w->pet.pendingLogSnack.clear();
        w->pet.setState(PetState::walk, 0);
        w->updateLogSnack(60);
        EXPECT_EQ(int(w->pet.pendingLogSnack.size()), c.offered);
        if (c.offered) {
            EXPECT_EQ(w->pet.state, PetState::askingSelfSnack);
            EXPECT_DOUBLE_EQ(w->pet.stateDuration, 120);
            ASSERT_TRUE(w->pet.bubble);
            EXPECT_TRUE(w->pet.bubble->text.contains(QString::number(c.offered)));
        }
    }
}

TEST_F(IdleLife, APetLeftAloneForTwentyMinutesDoesMoreThanWalkAndSleep) {
    // A quiet user, a machine with some work on and the pointer far away.
    h.home.defaults().setBool(QStringLiteral("PlayfulMoves.enabled"), true);
    std::set<PetState::Kind> seen;
    double idle = 0;
    for (int i = 0; i < 60 * 60 * 20; ++i) {
        idle += 1.0 / 60;
        desktop->idleSeconds = idle;
        h.sysMon->cpuPercent = (i / (60 * 60)) % 3 == 1 ? 70 : 10;
        frame();
        seen.insert(w->pet.state.kind());
    }
    seen.erase(PetState::Kind::walk);
    seen.erase(PetState::Kind::sleep);
    seen.erase(PetState::Kind::idle);
    seen.erase(PetState::Kind::fall);
    EXPECT_GE(seen.size(), 3u);
    EXPECT_TRUE(seen.count(PetState::Kind::relaxing));
    EXPECT_FALSE(h.log->texts(QStringLiteral("relax")).isEmpty());
}
