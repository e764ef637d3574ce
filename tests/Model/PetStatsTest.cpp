/*
 * Checks PetStats from several sides: the growth stage worked out from xp and filesEaten, the
 * values a new record starts with, the trip to JSON and back, and the resizing of dna to 17
 * entries. Full records go through Json::compact and Json::parse and are compared as whole
 * objects. Hand-written JSON goes through decode, which shows what reading tolerates and what
 * makes it throw.
 */
#include <gtest/gtest.h>

#include "Model/JsonAdapters.h"
#include "Model/PetStats.h"

namespace {

// A syntax error throws an nlohmann::json::exception too, so a text meant to show that the
// conversion refuses a value must itself be valid JSON.
PetStats decode(const char* text) { return nlohmann::json::parse(text).get<PetStats>(); }

// Fixed to UTC, so that expected texts such as 2025-03-01T09:15:00Z do not depend on the time zone
// of the machine.
QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC); }

}  // namespace

TEST(PetStats, StageTableAtItsBoundaries) {
    struct Case {
        int xp, filesEaten, stage;
        const char* name;
        double radius;
    };
    // Rows stand on both sides of each threshold: xp 24 is still stage 2, xp 25 is stage 3. A
    // negative xp lands in stage 5, like 200 and above. From 500 files eaten the stage is 6
    // whatever the xp, even -7, while 499 files change nothing.
    const Case cases[] = {
        {0, 0, 0, "cucciolo", 16},    {2, 0, 0, "cucciolo", 16},      {3, 0, 1, "piccolino", 18},
        {9, 0, 1, "piccolino", 18},   {10, 0, 2, "medio", 20},        {24, 0, 2, "medio", 20},
        {25, 0, 3, "grandicello", 21}, {59, 0, 3, "grandicello", 21}, {60, 0, 4, "adulto", 22},
        {199, 0, 4, "adulto", 22},    {200, 0, 5, "imperatore", 23},  {-1, 0, 5, "imperatore", 23},
        {0, 499, 0, "cucciolo", 16},  {0, 500, 6, "angelo", 24},      {-7, 9000, 6, "angelo", 24},
    };
    for (const auto& c : cases) {
        PetStats s;
        s.xp = c.xp;
        s.filesEaten = c.filesEaten;
        SCOPED_TRACE(testing::Message() << "xp " << c.xp << " files " << c.filesEaten);
        EXPECT_EQ(s.stage(), c.stage);
        EXPECT_EQ(s.stageName(), QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(s.stageRadius(), c.radius);
    }
}

TEST(PetStats, FreshRecord) {
    // The 640 ms have to be dropped by the constructor. The written date has no fraction, so a
    // record that kept one would no longer equal itself after being saved and read.
    const QDateTime now = at(2025, 3, 1, 9, 15, 0).addMSecs(640);
    PetStats s(now);
    EXPECT_EQ(s.bornAt, at(2025, 3, 1, 9, 15, 0));  // whole seconds, like the file
    EXPECT_EQ(s.lastIntakeResetAt, s.bornAt);
    EXPECT_EQ(s.affinityGainResetAt, s.bornAt);
    ASSERT_EQ(s.dna.size(), 17u);
    EXPECT_DOUBLE_EQ(s.dna[0], 0.1);
    EXPECT_DOUBLE_EQ(s.dna[16], 0);
    EXPECT_EQ(s.currentEra, 1);
    EXPECT_EQ(s.accessorySlots, 2);
    EXPECT_EQ(s.v3SchemaVersion, 1);

    // Every non-optional key is written, no optional one: 30 keys.
    const nlohmann::json j = s;
    EXPECT_EQ(j.size(), 30u);
    EXPECT_FALSE(j.contains("lastRunAt"));
    EXPECT_EQ(j["bornAt"], "2025-03-01T09:15:00Z");
}

TEST(PetStats, WrittenAndReadBackEqualFieldForField) {
    // A key lost in either direction would come back with its fresh value and break the comparison
    // at the end. accessorySlots, for example, is 3 here and 2 in a fresh record.
    PetStats s(at(2024, 5, 1, 9, 30, 12));
    s.hunger = 41.5;
    s.happiness = 12.25;
    s.energy = 3;
    s.age = 86400.5;
    s.xp = 77;
    s.filesEaten = 12;
    s.carrots = 4;
    s.logsEaten = 2;
    s.evolutionCount = 3;
    s.evolutionNoOpCount = 1;
    s.tarbikMDUpdates = 9;
    s.personalityJSONSyncs = 2;
    s.lastEvolutionAt = at(2024, 6, 2, 10, 0, 0);
    s.lastPersonalitySyncAt = at(2024, 6, 3, 11, 0, 1);
    s.dna = {0.1, 0.2, 0, 0, 0.9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.33};
    s.currentEra = 3;
    s.ascensionPath = "sage";
    s.legacyTrait = "curioso";
    s.phoenixGenerations = 1;
    s.dailyByteIntake = 6'000'000'000LL;  // above 32 bits
    s.lastIntakeResetAt = at(2024, 6, 4, 0, 0, 0);
    // The last entry is outside ASCII, so the round trip covers text encoding as well.
    s.seenExtensions = {"md", "png", "è"};
    s.announcedFormRegni = {4, 12};
    s.accessorySlots = 3;
    s.equippedAccessories = {"cappello", "sciarpa"};
    s.evoStones = {{"luna", 2}, {"sole", 1}};
    s.lastCarrotEatenAt = at(2024, 6, 5, 1, 2, 3);
    s.lastCarrotWiltingAt = at(2024, 6, 6, 1, 2, 3);
    s.affinity = 55.5;
    s.lastMeaningfulInteractionAt = at(2024, 6, 7, 1, 2, 3);
    s.affinityTierPeak = 4;
    s.affinityGainedToday = 1.5;
    s.affinityGainResetAt = at(2024, 6, 8, 1, 2, 3);
    s.directCarrotsGivenToday = 2;
    s.lastAffinityWiltingAt = at(2024, 6, 9, 1, 2, 3);
    s.lastRunAt = at(2024, 6, 10, 1, 2, 3);
    s.lastDreamWrittenAt = at(2024, 6, 11, 1, 2, 3);
    s.lastDreamRitualAt = at(2024, 6, 12, 1, 2, 3);
    s.skinsUnlocked = true;

    const QByteArray bytes = Json::compact(nlohmann::json(s));
    const auto j = Json::parse(bytes);
    ASSERT_TRUE(j);
    // The 30 keys of a fresh record plus the 11 optional ones, which are all set above. A new
    // field changes this count or the one in FreshRecord.
    EXPECT_EQ(j->size(), 41u);
    EXPECT_EQ((*j)["lastRunAt"], "2024-06-10T01:02:03Z");
    EXPECT_EQ((*j)["dailyByteIntake"], 6'000'000'000LL);
    EXPECT_EQ((*j)["evoStones"]["luna"], 2);
    EXPECT_EQ(j->get<PetStats>(), s);
}

TEST(PetStats, TolerantReadingKeepsFreshValuesForMissingOrNullKeys) {
    // Fresh dates are cut to whole seconds, so a record made at 12:00:00.7 says 12:00:00, earlier
    // than the moment before it was made. Going one second back keeps the comparisons below true.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const PetStats empty = decode("{}");
    EXPECT_GE(empty.bornAt, before);
    EXPECT_GE(empty.lastIntakeResetAt, before);
    EXPECT_GE(empty.affinityGainResetAt, before);
    EXPECT_EQ(empty.currentEra, 1);
    EXPECT_EQ(empty.dna, PetStats::defaultDNA());

    const PetStats onlyXP = decode(R"({"xp": 30})");
    // 30 xp falls between 25 and 59, hence stage 3; hunger is not in the text and keeps its fresh
    // value.
    EXPECT_EQ(onlyXP.stage(), 3);
    EXPECT_EQ(onlyXP.stageName(), "grandicello");
    EXPECT_DOUBLE_EQ(onlyXP.hunger, 30);

    // Null counts as a missing key for an optional date, a number and a list alike, and an unknown
    // key is ignored.
    const PetStats nulls = decode(R"({"lastRunAt": null, "hunger": null, "dna": null, "unknownKey": [1]})");
    EXPECT_FALSE(nulls.lastRunAt);
    EXPECT_DOUBLE_EQ(nulls.hunger, 30);
    EXPECT_EQ(nulls.dna.size(), 17u);

    // An integral number written as a double is still an integer; other values are kept unchecked.
    const PetStats loose = decode(R"({"xp": 30.0, "hunger": 140, "happiness": -3})");
    EXPECT_EQ(loose.xp, 30);
    EXPECT_DOUBLE_EQ(loose.hunger, 140);
}

TEST(PetStats, WrongTypeFailsTheWholeRecord) {
    // Each text is valid JSON with one value of the wrong kind. 30.5 is no whole number,
    // 3000000000 is above the 2147483647 of a 32-bit int, booleans and numbers do not stand in for
    // each other, and dates need the T, the Z and no fraction. One bad element spoils its whole
    // list or map, and the top level must be an object.
    const char* bad[] = {
        R"({"hunger": "molta"})",
        R"({"hunger": true})",
        R"({"xp": 30.5})",
        R"({"xp": "30"})",
        R"({"xp": 3000000000})",
        R"({"bornAt": "2025-03-01 09:15"})",
        R"({"bornAt": "2025-03-01T09:15:00.250Z"})",
        R"({"skinsUnlocked": 1})",
        R"({"dna": [0.1, "x"]})",
        R"({"seenExtensions": "md"})",
        R"({"announcedFormRegni": [1.5]})",
        R"({"evoStones": {"luna": "due"}})",
        R"({"ascensionPath": 3})",
        R"([])",
        R"(42)",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), nlohmann::json::exception);
    }
}

TEST(PetStats, EnsureDNADimensions) {
    PetStats s;
    // A short list keeps its values and is filled up with zeros: index 4 still holds 5, index 5 is
    // new.
    s.dna = {1, 2, 3, 4, 5};
    s.ensureDNADimensions();
    ASSERT_EQ(s.dna.size(), 17u);
    EXPECT_DOUBLE_EQ(s.dna[4], 5);
    EXPECT_DOUBLE_EQ(s.dna[5], 0);

    s.dna.assign(20, 0.5);
    // Marks the last entry that should survive. Cutting 20 entries from the end leaves the 9 at
    // index 16; dropping the first three instead would move it to index 13.
    s.dna[16] = 9;
    s.ensureDNADimensions();
    ASSERT_EQ(s.dna.size(), 17u);
    EXPECT_DOUBLE_EQ(s.dna[16], 9);
}
