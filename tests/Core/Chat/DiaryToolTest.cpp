#include <gtest/gtest.h>

#include <QFile>

#include "Core/Chat/DiaryToolGate.h"
#include "Storage/TarbikMDStore.h"
#include "support/WorldFakes.h"

namespace {

struct DiaryTool : ::testing::Test {
    WorldHarness h;
    DiaryTool() {
        w().tarbikMD = QStringLiteral("# Chi sono\nUn coniglietto.\n\n# Da evitare\n\n# Cosa ho imparato\n- le carote\n");
    }
    World& w() { return h.world(); }
    Defaults& d() { return h.home.defaults(); }
    QVariantMap write(const QString& section, const QString& line) { return DiaryToolGate::writeDiaryLineFromTool(w(), section, line); }
    QString error(const QVariantMap& m) { return m.value(QStringLiteral("error")).toString(); }
    QString onDisk() {
        QFile f(TarbikMDStore::url());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(DiaryTool, ALineIsTrimmedStoredCountedAndLogged) {
    const QVariantMap r = write(QStringLiteral("Cosa ho imparato"), QStringLiteral("«Ama il jazz.»"));
    EXPECT_EQ(r.value(QStringLiteral("ok")).toBool(), true);
    EXPECT_EQ(r.value(QStringLiteral("riga")).toString(), QStringLiteral("Ama il jazz"));
    EXPECT_EQ(r.value(QStringLiteral("sezione")).toString(), QStringLiteral("Cosa ho imparato"));
    EXPECT_TRUE(w().tarbikMD.contains(QStringLiteral("- Ama il jazz\n")));
    EXPECT_EQ(onDisk(), w().tarbikMD);
    EXPECT_EQ(w().pet.stats.tarbikMDUpdates, 1);
    EXPECT_TRUE(w().statsDirty);
    EXPECT_EQ(d().intValue(QStringLiteral("diary.tool.countToday")), 1);
    EXPECT_EQ(h.log->texts(QStringLiteral("diary-note")),
              QStringList{QStringLiteral("tool → [Cosa ho imparato] Ama il jazz (oggi: 1/3)")});
}

TEST_F(DiaryTool, TheGateRefusesAndChangesNothing) {
    const QString before = w().tarbikMD;
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"Cosa ho imparato", "ok", "riga troppo corta"},
        {"Cosa ho imparato", QString(221, QLatin1Char('a')), "riga troppo lunga (max ~200 caratteri): accorciala"},
        {"cosa ho imparato", "una riga giusta", "sezione non permessa: usa una di quelle elencate"},
        {"Chi sono", "una riga giusta", "sezione non permessa: usa una di quelle elencate"},
    };
    for (const auto& [section, line, message] : cases) EXPECT_EQ(error(write(section, line)), message) << line.left(10).toStdString();
    EXPECT_EQ(w().tarbikMD, before);
    EXPECT_EQ(w().pet.stats.tarbikMDUpdates, 0);
    EXPECT_FALSE(d().value(QStringLiteral("diary.tool.lastAt")).is_number());
    // Exactly 220 characters are fine.
    EXPECT_TRUE(write(QStringLiteral("I miei interessi"), QString(220, QLatin1Char('b'))).value(QStringLiteral("ok")).toBool());
}

TEST_F(DiaryTool, AFewLinesADayAndNeverBackToBack) {
    EXPECT_TRUE(write(QStringLiteral("I miei interessi"), QStringLiteral("il jazz")).contains(QStringLiteral("ok")));
    h.clock.advance(5 * 60);
    EXPECT_TRUE(error(write(QStringLiteral("I miei interessi"), QStringLiteral("il blues"))).startsWith(QStringLiteral("ho appena scritto nel diario pochi minuti fa")));
    h.clock.advance(6 * 60);
    // The same line again is a duplicate: answered ok, but it does not count.
    const QVariantMap dup = write(QStringLiteral("I miei interessi"), QStringLiteral("Il Jazz"));
    EXPECT_EQ(dup.value(QStringLiteral("nota")).toString(), QStringLiteral("era già scritto nel diario, non l'ho duplicato"));
    EXPECT_EQ(d().intValue(QStringLiteral("diary.tool.countToday")), 1);
    EXPECT_TRUE(write(QStringLiteral("I miei interessi"), QStringLiteral("il blues")).contains(QStringLiteral("ok")));
    h.clock.advance(11 * 60);
    EXPECT_TRUE(write(QStringLiteral("Note dettate dal mio umano"), QStringLiteral("comprare il latte")).contains(QStringLiteral("ok")));
    EXPECT_TRUE(w().tarbikMD.contains(QStringLiteral("# Note dettate dal mio umano\n- comprare il latte")));
    h.clock.advance(11 * 60);
    EXPECT_EQ(error(write(QStringLiteral("I miei interessi"), QStringLiteral("il rock"))),
              QStringLiteral("per oggi ho già annotato abbastanza nel diario (3): se questa cosa conta davvero, la ricorderò "
                             "alla prossima riflessione su me stesso"));
    // A new day starts the count again.
    h.clock.advance(24 * 3600);
    EXPECT_TRUE(write(QStringLiteral("I miei interessi"), QStringLiteral("il rock")).contains(QStringLiteral("ok")));
    EXPECT_EQ(d().intValue(QStringLiteral("diary.tool.countToday")), 1);
}

TEST_F(DiaryTool, LimitsFromTheSettingsAndAvoidRules) {
    d().setInt(QStringLiteral("diary.tool.minGapMin"), 0);
    d().setInt(QStringLiteral("diary.tool.maxPerDay"), 0);  // still one a day
    EXPECT_TRUE(write(QStringLiteral("Da evitare"), QStringLiteral("le frasi fatte!")).contains(QStringLiteral("ok")));
    EXPECT_EQ(TarbikMDStore::parseAvoidList(w().tarbikMD), QStringList{QStringLiteral("le frasi fatte")});
    EXPECT_TRUE(error(write(QStringLiteral("Da evitare"), QStringLiteral("altro"))).contains(QStringLiteral("(1)")));
}

}  // namespace
