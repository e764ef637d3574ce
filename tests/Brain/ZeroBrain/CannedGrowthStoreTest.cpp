/*
 * Checks the store that keeps learned phrases by kind in a JSON file: which lines it accepts, how
 * it mixes them with fallback lines, and how it repairs or sets aside a bad file. Construction
 * loads and cleans the file, and an accepted line is saved, so the tests compare the table in
 * memory with the bytes on disk. Each fixture has its own temporary directory, which keeps the
 * tests independent. The backup callback and the event log are optional and are passed as null
 * where they do not matter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Storage/DodeVevedEraruz.h"
#include "support/ScriptedRandom.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString path() const { return dir.filePath("canned-growth.json"); }
    // A failed ASSERT returns from this helper only; the calling test goes on and is marked as
    // failed.
    void write(const QByteArray& bytes) { ASSERT_TRUE(FileUtil::writeAtomically(path(), bytes)); }
    // A missing file reads as empty bytes, so an absent file and an empty one look alike here.
    QByteArray read() const { return FileUtil::read(path()).value_or(QByteArray()); }
    QString eventLog() const {
        QString all;
        for (const QFileInfo& f : QDir(dir.filePath("logs")).entryInfoList(QDir::Files))
            all += QString::fromUtf8(FileUtil::read(f.filePath()).value_or(QByteArray()));
        return all;
    }
};

// Lines that share no meaningful word, so none is a near duplicate of another.
QString distinctLine(int i) {
    // A single arg call replaces all four markers: 7 gives "riga numero7 alfa7 beta7 gamma7", so
    // two lines share just "riga".
    return QString("riga numero%1 alfa%1 beta%1 gamma%1").arg(i);
}

}  // namespace

TEST(CannedGrowthStore, ValidatesCandidateLines) {
    // The length limit is inclusive: 180 characters pass, 181 fail. Text without letters, with a
    // line break, a link or code is refused, and so are phrases typical of a refusal or apology,
    // even when harmless like the one about mice.
    const std::vector<std::pair<QString, bool>> cases = {
        {"ciao", false},
        {QString(181, u'a'), false},
        {QString(180, u'a'), true},
        {"  12345 !!  ", false},
        {"prima riga\nseconda", false},
        {"guarda https://example.org", false},
        {"let x = 1", false},
        {"   vorrei un file   ", true},
        {"Mi dispiace, ho fame", false},
        {"I'm afraid of mice", false},
        {"Non posso farlo adesso", false},
        {"ho una fame da lupo", true},
    };
    for (const auto& [line, ok] : cases) EXPECT_EQ(CannedGrowthStore::validate(line), ok) << line.toStdString();
    EXPECT_TRUE(CannedGrowthStore::looksLikeErrorPlaceholder("(Gemini: quota esaurita) riprova"));
    EXPECT_FALSE(CannedGrowthStore::looksLikeErrorPlaceholder("il cielo è grigio"));
}

TEST(CannedGrowthStore, RefusesDuplicatesAndKeepsTheNewest200) {
    Fixture f;
    CannedGrowthStore store(f.path(), nullptr, nullptr);
    EXPECT_TRUE(store.add(SpontaneousKind::hungerComplaint, "  ho fame  "));
    // The comparison ignores case and outer spaces, since the first line was stored trimmed as "ho
    // fame".
    EXPECT_FALSE(store.add(SpontaneousKind::hungerComplaint, "Ho FAME"));
    EXPECT_TRUE(store.add(SpontaneousKind::hungerComplaint, "vorrei proprio mangiare un bel file pdf croccante"));
    // One changed word in a long sentence still counts as a duplicate.
    EXPECT_FALSE(store.add(SpontaneousKind::hungerComplaint, "vorrei proprio mangiare un bel file pdf croccantissimo"));
    EXPECT_TRUE(store.add(SpontaneousKind::desire, "ho fame"));  // kinds are separate
    EXPECT_EQ(store.lines(SpontaneousKind::hungerComplaint).first(), "ho fame");

    // Adds 201 lines, numbers 0 to 200. The limit of 200 drops the oldest, so number 1 becomes the
    // first and number 200 the last.
    for (int i = 0; i < CannedGrowthStore::maxLinesPerKind + 1; ++i)
        ASSERT_TRUE(store.add(SpontaneousKind::observation, distinctLine(i))) << i;
    const QStringList kept = store.lines(SpontaneousKind::observation);
    EXPECT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), distinctLine(1));
    EXPECT_EQ(kept.last(), distinctLine(200));

    // What was added survives a restart, in a pretty file with sorted members.
    CannedGrowthStore reopened(f.path(), nullptr, nullptr);
    EXPECT_EQ(reopened.lines(SpontaneousKind::observation), kept);
    const QByteArray bytes = f.read();
    // hungerComplaint is saved under the member name "hunger", which differs from the enumerator.
    EXPECT_LT(bytes.indexOf("\"desire\""), bytes.indexOf("\"hunger\""));
    EXPECT_LT(bytes.indexOf("\"hunger\""), bytes.indexOf("\"observation\""));
    EXPECT_TRUE(bytes.contains("\n  \"desire\": [\n"));
}

TEST(CannedGrowthStore, MixesGrownLinesWithTheFallback) {
    Fixture f;
    ScriptedRandom random({}, 0.5);
    CannedGrowthStore store(f.path(), nullptr, nullptr, &random);
    // With neither grown lines nor a fallback there is nothing to pick.
    EXPECT_EQ(store.pickRandom(SpontaneousKind::desire, {}), std::nullopt);
    store.add(SpontaneousKind::desire, distinctLine(0));
    // Without a fallback, even a single grown line is used; the minimum of five matters only when
    // there is an alternative.
    EXPECT_EQ(store.pickRandom(SpontaneousKind::desire, {}), distinctLine(0));
    for (int i = 1; i < 4; ++i) store.add(SpontaneousKind::desire, distinctLine(i));
    EXPECT_EQ(store.pickRandom(SpontaneousKind::desire, {"canned"}), QString("canned"));  // 4 grown: fallback only
    store.add(SpontaneousKind::desire, distinctLine(4));
    // With five grown lines the first draw chooses the source: 0.69 is below 0.7 and takes the
    // grown ones, then 0.0 picks the first of them. A draw of exactly 0.7 goes to the fallback.
    random.push(0.69);
    random.push(0.0);
    EXPECT_EQ(store.pickRandom(SpontaneousKind::desire, {"canned"}), distinctLine(0));
    random.push(0.7);
    EXPECT_EQ(store.pickRandom(SpontaneousKind::desire, {"canned"}), QString("canned"));
}

TEST(CannedGrowthStore, CleansErrorsAndNearDuplicatesOnLoad) {
    Fixture f;
    // Three hunger lines: the first is kept, the second is an error text, the third repeats the
    // first with one more word. The member "custom" matches no kind and must survive the cleaning.
    f.write(R"({"hunger": ["ho una fame da lupo stamattina", "(Gemini: quota esaurita) riprova più tardi",
                           "ho una fame da lupo stamattina presto"],
               "custom": ["una riga tutta mia"]})");
    SystemClock clock;
    // Declared before the store, which holds a pointer to it, so it is destroyed after the store.
    DodeVevedEraruz events(f.dir.filePath("logs"), clock);
    QStringList backups;
    CannedGrowthStore store(f.path(), [&backups](const QString& reason) { backups << reason; }, &events);
    // The entries must have reached the log files before eventLog reads them.
    events.drain();
    EXPECT_EQ(backups, QStringList({"pre-canned-sanitize"}));
    EXPECT_EQ(store.lines(SpontaneousKind::hungerComplaint), QStringList({"ho una fame da lupo stamattina"}));
    EXPECT_EQ(store.table().at("custom"), QStringList({"una riga tutta mia"}));
    const QString log = f.eventLog();
    EXPECT_TRUE(log.contains("[canned-sanitize] riepilogo: 1 placeholder-errore + 1 quasi-doppioni rimossi da "
                             "canned-growth.json\n  errore [hunger]  \"(Gemini: quota esaurita) riprova più tardi\"\n"
                             "  quasi-doppione [hunger]  \"ho una fame da lupo stamattina presto\""))
        << log.toStdString();
    EXPECT_FALSE(f.read().contains("Gemini"));
    EXPECT_TRUE(f.read().contains("custom"));

    // A clean file is left exactly as it was.
    const QByteArray clean = R"({"desire":["vorrei un cappello"]})";
    f.write(clean);
    CannedGrowthStore again(f.path(), [&backups](const QString& reason) { backups << reason; }, nullptr);
    EXPECT_EQ(f.read(), clean);
    EXPECT_EQ(backups.size(), 1);
}

TEST(CannedGrowthStore, MovesAnUnreadableFileAside) {
    // Broken syntax, a string instead of a list, numbers inside a list, and an array at the top
    // level. Each makes the whole file unusable, not just the wrong member.
    for (const QByteArray& bad : {QByteArray("{non è json"), QByteArray(R"({"hunger": "una stringa"})"),
                                  QByteArray(R"({"hunger": [1, 2]})"), QByteArray("[]")}) {
        Fixture f;
        f.write(bad);
        CannedGrowthStore store(f.path(), nullptr, nullptr);
        EXPECT_TRUE(store.table().empty());
        EXPECT_FALSE(QFile::exists(f.path()));
        // The end of the new name varies, hence the wildcard; the bytes must be preserved
        // unchanged.
        const QStringList aside = QDir(f.dir.path()).entryList({"canned-growth.json.corrupt-*"});
        ASSERT_EQ(aside.size(), 1) << bad.toStdString();
        EXPECT_EQ(FileUtil::read(f.dir.filePath(aside.first())), bad);
        // Setting the bad file aside leaves the store usable: the next accepted line creates a new
        // file.
        EXPECT_TRUE(store.add(SpontaneousKind::greeting, "ciao di nuovo"));
        EXPECT_TRUE(QFile::exists(f.path()));
    }
}

TEST(CannedGrowthStore, WipeEmptiesTableAndFile) {
    Fixture f;
    CannedGrowthStore store(f.path(), nullptr, nullptr);
    store.add(SpontaneousKind::greeting, "ciao di nuovo");
    store.wipe();
    EXPECT_TRUE(store.lines(SpontaneousKind::greeting).isEmpty());
    EXPECT_FALSE(QFile::exists(f.path()));
    // The same line is accepted again, so wiping also clears what the duplicate check compares
    // against.
    EXPECT_TRUE(store.add(SpontaneousKind::greeting, "ciao di nuovo"));
}
