/*
 * Runs the galaxy snapshot path end to end: capture from pet stats and embedding stores, save to a
 * file, list in an index, load again. Snapshots land in a folder under the data directory, next to
 * an index.json that a new GalaxyTimelineStore reads when it is built. The tests look at both
 * sides, the store's own answers and the raw files, because a load that mirrors a wrong save would
 * otherwise pass. Several tests then edit those files by hand to see what the store refuses.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Brain/Embeddings/PoolEmbeddingStore.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Model/PetStats.h"
#include "Platform/Paths.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

// Gives JSON null when the file cannot be opened and a discarded value when the text does not
// parse, since the last argument of parse turns exceptions off.
json galaxyReadJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return json::parse(f.readAll().toStdString(), nullptr, false);
}

// Has to return void: ASSERT_TRUE leaves the function with a bare return. A failed open therefore
// ends only this helper, and the calling test goes on with a failure recorded.
void galaxyWrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct GalaxyFixture : ::testing::Test {
    TempHome home;
    QString dir() const { return Paths::dataDir() + "/galaxy-snapshots"; }
    PetStats stats() const {
        PetStats s(QDateTime::currentDateTimeUtc());
        s.currentEra = 3;
        s.phoenixGenerations = 1;
        return s;
    }
    // Default Sources carry no intents, vectors or grown lines, so the result has zero embeddings
    // of each sort and differs from call to call only by time and stats.
    static GalaxySnapshot emptyAt(const QDateTime& when, const PetStats& stats) {
        return GalaxySnapshot::capture(stats, GalaxySnapshot::Sources{}, when);
    }
};

}  // namespace

TEST_F(GalaxyFixture, CaptureKeepsWhatHasVectors) {
    IntentEmbeddingStore intents(Paths::dataFile("i.json"));
    // "sparito" has a vector but is never registered as an intent, the mirror image of
    // "senza.vettore" further down, which is registered but has no vector. The pair shows that
    // metadata needs both halves while the embeddings keep what the store holds.
    intents.save({{"net.ip", fixtureAxis()}, {"sparito", fixtureAxis()}}, "gemini");
    PoolEmbeddingStore pools(Paths::dataFile("p.json"));
    pools.save({{"sageWisdomLines", fixtureAxis()}}, {{"sageWisdom", fixtureAxis()}, {"greeting", fixtureAxis()}},
               "nomic");
    CannedGrowthStore grown(Paths::dataFile("g.json"), nullptr, nullptr);
    ASSERT_TRUE(grown.add(SpontaneousKind::greeting, "ciao ciao, eccoti di nuovo"));

    Intent ip;
    ip.id = "net.ip";
    ip.category = IntentCategory::macInfo;
    ip.examples = {"a", "b", "c", "d", "e"};
    Intent noVector = ip;
    noVector.id = "senza.vettore";
    GalaxySnapshot::Sources sources;
    sources.intents = {ip, noVector};
    sources.generated = {{"net.ip", {"x", "y", "z"}}};
    sources.intentVectors = &intents;
    sources.poolVectors = &pools;
    sources.grown = &grown;
    // Only the first of the two catalogue entries has a vector in the pool store, so cpuHotLines
    // must drop out of poolMeta.
    sources.catalogue = {{"sageWisdomLines", "Saggezza", "🧙 Saggezza", {"l1", "l2"}}, {"cpuHotLines", "CPU", "🔥", {}}};
    PetStats s = stats();
    s.ascensionPath = "sage";
    const GalaxySnapshot snap = GalaxySnapshot::capture(s, sources, QDateTime::currentDateTimeUtc());

    ASSERT_EQ(snap.intentMeta.size(), 1u);
    EXPECT_EQ(snap.intentMeta[0].id, "net.ip");
    EXPECT_EQ(snap.intentMeta[0].category, "macInfo");
    // Five written examples plus the three generated ones for the same id: 5 + 3 = 8.
    EXPECT_EQ(snap.intentMeta[0].phrasings, 8);
    EXPECT_EQ(snap.intentEmbeddings.size(), 2u) << "vectors of unregistered intents stay";
    ASSERT_EQ(snap.poolMeta.size(), 1u);
    EXPECT_EQ(snap.poolMeta[0].regnoIdx, 9);
    EXPECT_EQ(snap.poolMeta[0].count, 2);
    // Kinds in table order: greeting before sageWisdom.
    ASSERT_EQ(snap.kindMeta.size(), 2u);
    EXPECT_EQ(snap.kindMeta[0].id, "greeting");
    EXPECT_EQ(snap.kindMeta[0].label, "👋 Saluti");
    EXPECT_EQ(snap.kindMeta[0].regnoIdx, 0);
    // The one line added to the grown store counts here; sageWisdom has a vector but no grown
    // line, so it stays listed with a count of 0.
    EXPECT_EQ(snap.kindMeta[0].count, 1);
    EXPECT_EQ(snap.kindMeta[1].regnoIdx, 9);
    EXPECT_EQ(snap.kindMeta[1].count, 0);
    // The two stores were saved under different model names; the snapshot takes the one of the
    // intent vectors, not "nomic".
    EXPECT_EQ(snap.modelName, "gemini");
    EXPECT_EQ(snap.currentEra, 3);

    GalaxyTimelineStore store;
    const auto name = store.save(snap);
    ASSERT_TRUE(name);
    const auto back = store.loadSnapshot(*name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timestamp, snap.timestamp);
    EXPECT_EQ(back->intentEmbeddings, snap.intentEmbeddings);
    EXPECT_EQ(back->kindMeta[0].label, "👋 Saluti");
    EXPECT_EQ(back->ascensionPath, "sage");
    EXPECT_EQ(back->dna, snap.dna);
    const json file = galaxyReadJson(dir() + "/" + *name);
    EXPECT_TRUE(file["timestamp"].is_string());
    EXPECT_TRUE(file["timestamp"].get<std::string>().back() == 'Z');
    // Key order has to be checked on the raw bytes: nlohmann::json sorts object keys when it
    // parses, so the value read above no longer shows the order in the file.
    QFile raw(dir() + "/" + *name);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("{\"timestamp\":\"")) << "the keys keep the record's order";
    EXPECT_EQ(store.entries().front().nIntents, 2);
    EXPECT_EQ(store.entries().front().nPools, 1);
    EXPECT_EQ(store.entries().front().nKinds, 2);
}

TEST_F(GalaxyFixture, EmptyCaptureSavesAndReadsBackWithoutAscension) {
    EmbeddingLogCapture log;
    GalaxyTimelineStore store;
    const GalaxySnapshot snap = emptyAt(QDateTime::currentDateTimeUtc(), stats());
    EXPECT_EQ(snap.modelName, "?");
    EXPECT_EQ(snap.dna.size(), 17u);
    const auto name = store.save(snap);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->startsWith("snap-"));
    EXPECT_EQ(EmbeddingLogCapture::countStarting("GalaxyTimelineStore: saved " + *name + " (0+0+0 embeddings)"), 1);
    // An unset path is left out of the file rather than written as null, and loading turns the
    // missing key back into an empty optional.
    EXPECT_FALSE(galaxyReadJson(dir() + "/" + *name).contains("ascensionPath"));
    const auto back = store.loadSnapshot(*name);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->ascensionPath);
    const json index = galaxyReadJson(dir() + "/index.json");
    // The index holds times as numbers while the snapshot file holds them as text, so the two
    // formats cannot be swapped.
    EXPECT_TRUE(index["snapshots"][0]["timestamp"].is_number());

    // A second one in the same second gets its own file.
    const auto second = store.save(snap);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *name);
    EXPECT_EQ(store.entries().size(), 2u);

    // A snapshot whose timestamp is a number, or a name that leaves the folder, does not load.
    json bad = galaxyReadJson(dir() + "/" + *name);
    bad["timestamp"] = 1.0;
    galaxyWrite(dir() + "/" + *name, QByteArray::fromStdString(bad.dump()));
    EXPECT_FALSE(store.loadSnapshot(*name));
    // The file outside the folder is a copy of a snapshot that loads under its own name, so its
    // content gives no ground for the refusal.
    galaxyWrite(home.path() + "/fuori.json", QByteArray::fromStdString(galaxyReadJson(dir() + "/" + *second).dump()));
    EXPECT_FALSE(store.loadSnapshot("../../../fuori.json"));
    EXPECT_TRUE(store.loadSnapshot(*second));

    // nlohmann::json writes NaN as null without complaint, so the store has to notice it itself.
    // The failed save must log once and leave the index at two entries.
    GalaxySnapshot nan = snap;
    nan.intentEmbeddings["x"] = {std::nanf("")};
    EXPECT_FALSE(store.save(nan));
    EXPECT_EQ(EmbeddingLogCapture::countStarting("GalaxyTimelineStore: encode failed"), 1);
    EXPECT_EQ(store.entries().size(), 2u);
}

TEST_F(GalaxyFixture, TrimsToThirtyAndRereadsNewestFirst) {
    // Built from whole seconds, so the times compared after the reread do not depend on how
    // fractions survive the index.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400, Qt::UTC);
    {
        GalaxyTimelineStore store;
        // Saves minutes 0 to 28, which puts the minute 0 snapshot at the back of the list. The
        // save at minute 29 makes exactly 30, and nothing is dropped yet.
        for (int i = 0; i < 29; ++i) ASSERT_TRUE(store.save(emptyAt(when.addSecs(i * 60), stats())));
        const QString oldest = store.entries().back().filename;
        ASSERT_TRUE(store.save(emptyAt(when.addSecs(29 * 60), stats())));
        EXPECT_EQ(store.entries().size(), 30u);
        EXPECT_TRUE(QFile::exists(dir() + "/" + oldest));
        // The clock set back: still listed first until a restart sorts by time.
        ASSERT_TRUE(store.save(emptyAt(when.addSecs(-3600), stats())));
        EXPECT_EQ(store.entries().size(), 30u);
        EXPECT_FALSE(QFile::exists(dir() + "/" + oldest));
        EXPECT_EQ(store.entries().front().timestamp, when.addSecs(-3600));
    }
    GalaxyTimelineStore reread;
    ASSERT_EQ(reread.entries().size(), 30u);
    EXPECT_EQ(reread.entries().front().timestamp, when.addSecs(29 * 60));
    EXPECT_EQ(reread.entries().back().timestamp, when.addSecs(-3600));

    json index = galaxyReadJson(dir() + "/index.json");
    // One entry without a required key makes the whole index count as unreadable: the other 29 are
    // intact, yet the list comes back empty.
    index["snapshots"][0].erase("modelName");
    galaxyWrite(dir() + "/index.json", QByteArray::fromStdString(index.dump()));
    EXPECT_TRUE(GalaxyTimelineStore().entries().empty());
}

// Snapshots keep what the pet learnt of the user: under a umask that takes nothing away, the folder
// is still its owner's alone (0700) and every file in it 0600, in the pet's data folder and in a
// folder given to the store.
TEST_F(GalaxyFixture, SnapshotsArePrivateUnderAnOpenUmask) {
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        // A failed stat gives 07777, which equals neither 0700 nor 0600, so a missing file fails
        // the test.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
    };
    // The empty string stands for the store's default folder, the other for one given by the
    // caller.
    for (const QString& base : {QString(), home.path() + "/altrove/galaxy"}) {
        SCOPED_TRACE(base.toStdString());
        // The umask belongs to the whole process. It is zeroed before the store is built, so that
        // any folder or file it creates gets its mode from the store alone, and put back before
        // the first ASSERT, which could leave the test early.
        const mode_t before = ::umask(0);
        GalaxyTimelineStore store(base);
        const auto name = store.save(emptyAt(QDateTime::currentDateTimeUtc(), stats()));
        ::umask(before);
        ASSERT_TRUE(name);
        const QString folder = base.isEmpty() ? dir() : base;
        EXPECT_EQ(modeOf(folder), 0700u);
        for (const QString& file : {folder + "/" + *name, folder + "/index.json"}) EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
}
