#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Core/Space/PetSpaceStore.h"
#include "Platform/Paths.h"
#include "Storage/PersonalityStore.h"
#include "support/WorldFakes.h"

namespace {

// Born as long ago as the era needs at the standard pace, so the start finds the era unchanged.
PetStats statsAt(int xp, int era) {
    const QDateTime now(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);  // the harness clock's start
    PetStats s(now);
    s.bornAt = now.addDays(era == 1 ? 0 : -5);
    s.xp = xp;
    s.currentEra = era;
    return s;
}

void constructionWriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(WorldConstruction, FirstStartIntroducesThePetAtTheTopMiddle) {
    WorldHarness h(Rect(0, 0, 1000, 800));
    World& w = h.world();
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "ciao! sono Tarbik");
    EXPECT_EQ(w.pet.bubble->duration, 2.5);
    EXPECT_FALSE(w.pet.bubble->isSpontaneous);
    EXPECT_EQ(w.pet.stats.lastRunAt, h.clock.wallNow());
    EXPECT_EQ(w.pet.state, PetState::fall);
    EXPECT_EQ(w.pet.x, 500);
    EXPECT_EQ(w.pet.y, 720);
    EXPECT_EQ(h.stats->saves, 0);
    EXPECT_FALSE(h.home.defaults().contains("pet.ascensionPath"));
    EXPECT_EQ(w.services().router->zero().petName, "Tarbik");
}

TEST(WorldConstruction, SavedStatisticsAreAdoptedAndSkinsUnlockWithGrowth) {
    struct Case {
        int xp, era;
        bool unlocked;
    };
    // xp 0 is stage 0; enough xp for stage 1 or a second era unlocks the skins and saves at once.
    for (const Case c : {Case{0, 1, false}, Case{0, 2, true}, Case{100000, 1, true}}) {
        WorldHarness h;
        h.stats->saved = statsAt(c.xp, c.era);
        h.stats->saved->ascensionPath = QStringLiteral("sage");
        World& w = h.world();
        EXPECT_EQ(w.pet.stats.xp, c.xp);
        EXPECT_EQ(w.pet.stats.skinsUnlocked, c.unlocked) << c.xp << " " << c.era;
        EXPECT_EQ(h.stats->saves, c.unlocked ? 1 : 0);
        EXPECT_EQ(w.pet.lastAnnouncedStage, w.pet.stats.stage());
        // A returning pet is greeted back, not introduced.
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, "ciao di nuovo, sono " + w.personality.name + "!");
        EXPECT_EQ(h.home.defaults().stringValue("pet.ascensionPath"), "sage");
    }
}

TEST(WorldConstruction, BrokenPersonalityWarnsUntilTenSecondsAfterStart) {
    WorldHarness h;
    h.stats->saved = statsAt(0, 1);
    h.home.defaults().setBool("dream.ritual.enabled", false);  // only the greeting before the warning
    constructionWriteFile(PersonalityStore::url(), "{\"name\": \"Pino\", " + QByteArray(300, ' ') + "oops");
    const double start = h.clock.now();
    World& w = h.world();
    EXPECT_EQ(w.personality.name, "Tarbik");
    ASSERT_EQ(w.pet.bubbleQueue.size(), 1u);
    const QString text = w.pet.bubbleQueue.front().text;
    EXPECT_TRUE(text.startsWith("occhio: il JSON personalità è rotto (")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("). Uso i default — apri il file e correggi."));
    const QString prefix = "occhio: il JSON personalità è rotto (";
    const QString suffix = "). Uso i default — apri il file e correggi.";
    const QString error = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
    EXPECT_LE(error.size(), 140);
    EXPECT_FALSE(error.isEmpty());

    // The file is the user's to mend: untouched.
    QFile f(PersonalityStore::url());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("oops"));

    h.run(9.9);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, text);
    h.run(0.2);
    EXPECT_FALSE(w.pet.bubble);
    EXPECT_GT(h.clock.now() - start, 10);
}

TEST(WorldConstruction, SavedZoneIsThePlayAreaOnlyWhenBigEnough) {
    // One cell of the 6 x 6 grid: 249 pt on a 1494 pt frame, 250 pt on a 1500 pt frame.
    for (const double side : {1494.0, 1500.0}) {
        WorldHarness h(Rect(0, 0, side, side));
        PetSpaceStore::setZoneCells(h.home.defaults(), {0});
        World& w = h.world();
        EXPECT_EQ(w.geometry.fullBounds, Rect(0, 0, side, side));
        if (side < 1500) EXPECT_EQ(w.geometry.gameBounds, w.geometry.fullBounds);
        else EXPECT_EQ(w.geometry.gameBounds, Rect(0, 1250, 250, 250));
    }
}

TEST(WorldConstruction, PinIsRestoredOnlyInsideThePlayArea) {
    struct Case {
        double x, y;
        bool kept;
    };
    // A fresh pet's stage radius r; the allowed x range is [r, 1000 - r].
    const double r = PetStats().stageRadius();
    const Case cases[] = {{r, 100, true}, {1000 - r, 800, true}, {r - 0.5, 100, false}, {500, 800.5, false}};
    for (const auto& c : cases) {
        WorldHarness h(Rect(0, 0, 1000, 800));
        auto& d = h.home.defaults();
        d.setBool("space.pinned", true);
        d.setDouble("space.pinX", c.x);
        d.setDouble("space.pinY", c.y);
        World& w = h.world();
        EXPECT_EQ(d.boolValue("space.pinned"), c.kept) << c.x << "," << c.y;
        EXPECT_EQ(d.contains("space.pinX"), c.kept);
        if (c.kept) {
            EXPECT_EQ(w.pet.x, c.x);
            EXPECT_EQ(w.pet.y, c.y);
        } else {
            EXPECT_EQ(w.pet.x, 500);
        }
    }
}

TEST(WorldConstruction, NextSpontaneousThoughtIsDrawnFromThePersonalityRange) {
    WorldHarness h;
    World& w = h.world();
    w.personality.spontaneousMinIntervalSec = 90;
    w.personality.spontaneousMaxIntervalSec = 100;  // less than 30 s above: the range is 90…120
    double lo = 1e9, hi = 0;
    for (int i = 0; i < 400; ++i) {
        h.clock.advance(1);
        w.scheduleNextSpontaneous();
        lo = std::min(lo, w.spontaneous.nextSpontaneousDelay);
        hi = std::max(hi, w.spontaneous.nextSpontaneousDelay);
        EXPECT_EQ(w.spontaneous.lastSpontaneousFire, h.clock.now());
    }
    EXPECT_GE(lo, 90);
    EXPECT_LE(hi, 120);
    EXPECT_GT(hi, 110);  // the upper part of the range is reached
    EXPECT_GE(w.toys.toySpontaneousWait, 7200);
    EXPECT_LE(w.toys.toySpontaneousWait, 18000);
}

TEST(WorldBackgroundTime, CreditsNeedsAndSlowTimersOnly) {
    WorldHarness h;
    World& w = h.world();
    w.pet.setState(PetState::sleep, 0);
    w.pet.stats.energy = 10;
    w.pet.stats.hunger = 50;
    w.pet.stats.happiness = 50;
    w.statsDirty = false;
    const PetStats before = w.pet.stats;

    w.creditBackgroundTime(0);
    w.creditBackgroundTime(-5);
    EXPECT_EQ(w.pet.stats, before);
    EXPECT_FALSE(w.statsDirty);

    const double x = w.pet.x, y = w.pet.y;
    w.creditBackgroundTime(100);
    EXPECT_EQ(w.pet.stats.energy, 100);  // 10 + 120, capped
    EXPECT_DOUBLE_EQ(w.pet.stats.hunger, 54);
    EXPECT_DOUBLE_EQ(w.pet.stats.happiness, 48);
    EXPECT_DOUBLE_EQ(w.pet.stats.age, before.age + 100);
    EXPECT_EQ(w.slow.agingAccum, 100);
    EXPECT_EQ(w.slow.dnaDecayAccum, 100);
    EXPECT_EQ(w.slow.metaRegnoAccum, 100);
    EXPECT_EQ(w.slow.carrotWiltingAccum, 100);
    EXPECT_EQ(w.slow.sysMonAccum, 0);
    EXPECT_TRUE(w.statsDirty);
    EXPECT_EQ(w.pet.x, x);
    EXPECT_EQ(w.pet.y, y);
    EXPECT_TRUE(h.trace.stages.empty());  // no step ran

    // Awake, energy does not move.
    w.pet.setState(PetState::walk, 0);
    w.pet.stats.energy = 40;
    w.creditBackgroundTime(10);
    EXPECT_EQ(w.pet.stats.energy, 40);
}
