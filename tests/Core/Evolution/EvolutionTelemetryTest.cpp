#include <gtest/gtest.h>

#include "Core/Evolution/EvolutionTelemetry.h"
#include "support/WorldFakes.h"

namespace {

using TelemetryKind = EvolutionTelemetry::EvoTelemetryIntent;

TEST(EvolutionTelemetry, QuestionsPickTheirForm) {
    const std::vector<std::pair<const char*, std::optional<TelemetryKind>>> cases = {
        {"come va l'auto-evoluzione?", TelemetryKind::full},
        {"stato dell'autoevoluzione", TelemetryKind::full},
        {"quante volte hai aggiornato il personality.json", TelemetryKind::personalitySyncs},  // before the diary group
        {"quante volte hai aggiornato il diario?", TelemetryKind::diaryUpdates},
        {"hai toccato tarbik.md?", TelemetryKind::diaryUpdates},
        {"quante volte ti sei evoluto?", TelemetryKind::evolutionsCount},
        {"numero di evoluzioni", TelemetryKind::evolutionsCount},
        {"come stai?", std::nullopt},
        {"evoluzione della specie", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(EvolutionTelemetry::detectEvolutionTelemetryIntent(QString::fromUtf8(text)), expected) << text;
}

TEST(EvolutionTelemetry, RelativeTimes) {
    const QDateTime now(QDate(2024, 5, 20), QTime(12, 0), Qt::UTC);
    const std::vector<std::pair<qint64, const char*>> cases = {
        {59, "ora"}, {-30, "ora"}, {61, "1 min fa"}, {3599, "59 min fa"}, {3 * 3600, "3h fa"},
        {86400, "1 giorno fa"}, {2 * 86400, "2 giorni fa"}, {6 * 86400 + 5, "6 giorni fa"},
    };
    for (const auto& [ago, text] : cases)
        EXPECT_EQ(EvolutionTelemetry::relativeIT(now.addSecs(-ago), now), QString::fromUtf8(text)) << ago;
    EXPECT_EQ(EvolutionTelemetry::relativeIT(std::nullopt, now), QStringLiteral("mai"));
    EXPECT_EQ(EvolutionTelemetry::relativeIT(now.addDays(-10), now), QStringLiteral("il 10 mag"));
}

struct TelemetryWorld : ::testing::Test {
    WorldHarness h;
    World& w() { return h.world(); }
};

TEST_F(TelemetryWorld, ANewPetsReportHasNoDatesAndFullDistances) {
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::full),
              QStringLiteral("📊 auto-evoluzione\n• evoluzioni: 0 (no-op: 0)\n• tarbik.md scritto: 0 volte\n"
                             "• personality.json sync: 0 volte\n• prossimo sync fra 5 evoluzioni\n"
                             "• prossima evoluzione fra 20 interazioni"));
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::evolutionsCount),
              QStringLiteral("non mi sono ancora evoluto. Servono ~20 interazioni perché parta l'auto-evoluzione 📈"));
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::diaryUpdates), QStringLiteral("📒 non ho ancora scritto nulla nel mio diario"));
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::personalitySyncs),
              QStringLiteral("🔧 non ho ancora sincronizzato personality.json. Sync ogni 5 evoluzioni — mancano 5"));
}

TEST_F(TelemetryWorld, CountsPluralsAndDistancesNeverBelowZero) {
    const QDateTime now = h.clock.wallNow();
    auto& s = w().pet.stats;
    s.evolutionCount = 3;
    s.evolutionNoOpCount = 1;
    s.lastEvolutionAt = now.addSecs(-2 * 3600);
    s.tarbikMDUpdates = 1;
    s.personalityJSONSyncs = 2;
    s.lastPersonalitySyncAt = now.addSecs(-300);
    w().diary.interactionsSinceEvolution = 25;
    h.home.defaults().setInt(QStringLiteral("World.diaryEvolutionsSinceSync"), 7);
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::evolutionsCount),
              QStringLiteral("📈 mi sono evoluto 3 volte (e 1 tentativo senza nulla di nuovo) — ultima volta 2h fa"));
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::diaryUpdates), QStringLiteral("📒 ho aggiornato tarbik.md 1 volta (ultima 2h fa)"));
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::personalitySyncs),
              QStringLiteral("🔧 ho sincronizzato personality.json 2 volte (ultima 5 min fa). Prossima fra 0 evoluzioni"));
    const QString full = EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::full);
    EXPECT_TRUE(full.contains(QStringLiteral("• ultima evoluzione: 2h fa\n• ultimo sync: 5 min fa\n")));
    EXPECT_TRUE(full.endsWith(QStringLiteral("• prossimo sync fra 0 evoluzioni\n• prossima evoluzione fra 0 interazioni")));

    s.evolutionCount = 0;
    s.evolutionNoOpCount = 2;
    s.lastEvolutionAt.reset();
    EXPECT_EQ(EvolutionTelemetry::evolutionTelemetryReply(w(), TelemetryKind::evolutionsCount),
              QStringLiteral("📈 mi sono evoluto 0 volte (e 2 tentativi senza nulla di nuovo)"));
}

}  // namespace
