// The pet's account of its own self-evolution, built from its statistics alone.

#include "Core/Evolution/EvolutionTelemetry.h"

#include <QLocale>
#include <QRegularExpression>

#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

// Interactions that start an evolution and evolutions between two personality syncs; fixed in
// this answer whatever the evolution itself is tuned to.
constexpr int kTelemetryInteractionsPerEvolution = 20;
constexpr int kTelemetryEvolutionsPerSync = 5;

bool telemetryGroupMatches(std::initializer_list<const char*> patterns, const QString& text) {
    for (const char* p : patterns) {
        const QRegularExpression re(QString::fromUtf8(p), QRegularExpression::CaseInsensitiveOption |
                                                               QRegularExpression::UseUnicodePropertiesOption);
        if (re.isValid() && re.match(text).hasMatch()) return true;
    }
    return false;
}

QString telemetryTimes(int n) { return n == 1 ? QStringLiteral("volta") : QStringLiteral("volte"); }

}  // namespace

namespace EvolutionTelemetry {

std::optional<EvoTelemetryIntent> detectEvolutionTelemetryIntent(const QString& text) {
    if (telemetryGroupMatches({R"(\bcome\s+va\s+(?:l['\s]*)?auto[\s\-]*evoluz)",
                               R"(\bstato\s+(?:dell['\s]*)?auto[\s\-]*evoluz)",
                               R"(\btelemetri\s+(?:dell['\s]*)?evoluz)",
                               R"(\bcome\s+sta\s+andando\s+l['\s]*evoluz)"},
                              text))
        return EvoTelemetryIntent::full;
    if (telemetryGroupMatches({R"(\bpersonality\.?json\b)",
                               R"(\bquante\s+volte\s+hai\s+aggiornato\s+(?:il\s+)?personality)",
                               R"(\bsync\s+(?:di\s+)?personalit)",
                               R"(\baggiornament[oi]\s+(?:della\s+)?personalit[àa]\s+struttur)"},
                              text))
        return EvoTelemetryIntent::personalitySyncs;
    if (telemetryGroupMatches({R"(\bquante\s+volte\s+hai\s+aggiornato\s+(?:il\s+)?(?:diario|tarbik\.?md|tuo\s+diario)\b)",
                               R"(\bscritture?\s+(?:sul|del)\s+diari)", R"(\btarbik\.?md\b)",
                               R"(\baggiornament[oi]\s+(?:del\s+)?diari)"},
                              text))
        return EvoTelemetryIntent::diaryUpdates;
    if (telemetryGroupMatches({R"(\bquante\s+volte\s+ti\s+sei\s+evolut)", R"(\bquante\s+evoluz)",
                               R"(\bnumero\s+(?:di\s+)?evoluz)", R"(\bevoluzion[ei]\s+fatte\b)",
                               R"(\bquante\s+volte\s+hai\s+riflettut)"},
                              text))
        return EvoTelemetryIntent::evolutionsCount;
    return std::nullopt;
}

QString relativeIT(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date || !date->isValid()) return QStringLiteral("mai");
    const qint64 s = date->secsTo(now);
    if (s < 60) return QStringLiteral("ora");
    if (s < 3600) return QString::number(s / 60) + QStringLiteral(" min fa");
    if (s < 86400) return QString::number(s / 3600) + QStringLiteral("h fa");
    const qint64 d = s / 86400;
    if (d == 1) return QStringLiteral("1 giorno fa");
    if (d <= 6) return QString::number(d) + QStringLiteral(" giorni fa");
    return QStringLiteral("il ") + QLocale(QStringLiteral("it_IT")).toString(date->toLocalTime().date(), QStringLiteral("d MMM"));
}

QString evolutionTelemetryReply(const World& world, EvoTelemetryIntent kind) {
    const PetStats& s = world.pet.stats;
    const QDateTime now = world.clock().wallNow();
    const int toSync = std::max(0, kTelemetryEvolutionsPerSync - FeatureSwitches::diaryEvolutionsSincePersonalitySync(world.defaults()));
    const int toEvolution = std::max(0, kTelemetryInteractionsPerEvolution - world.diary.interactionsSinceEvolution);
    switch (kind) {
    case EvoTelemetryIntent::full: {
        QStringList lines{QStringLiteral("📊 auto-evoluzione"),
                          QStringLiteral("• evoluzioni: %1 (no-op: %2)").arg(s.evolutionCount).arg(s.evolutionNoOpCount),
                          QStringLiteral("• tarbik.md scritto: %1 volte").arg(s.tarbikMDUpdates),
                          QStringLiteral("• personality.json sync: %1 volte").arg(s.personalityJSONSyncs)};
        if (s.lastEvolutionAt) lines << QStringLiteral("• ultima evoluzione: ") + relativeIT(s.lastEvolutionAt, now);
        if (s.lastPersonalitySyncAt) lines << QStringLiteral("• ultimo sync: ") + relativeIT(s.lastPersonalitySyncAt, now);
        lines << QStringLiteral("• prossimo sync fra %1 evoluzioni").arg(toSync)
              << QStringLiteral("• prossima evoluzione fra %1 interazioni").arg(toEvolution);
        return lines.join(QLatin1Char('\n'));
    }
    case EvoTelemetryIntent::evolutionsCount: {
        if (s.evolutionCount == 0 && s.evolutionNoOpCount == 0)
            return QStringLiteral("non mi sono ancora evoluto. Servono ~20 interazioni perché parta l'auto-evoluzione 📈");
        QString out = QStringLiteral("📈 mi sono evoluto %1 ").arg(s.evolutionCount) + telemetryTimes(s.evolutionCount);
        if (s.evolutionNoOpCount > 0)
            out += QStringLiteral(" (e %1 %2 senza nulla di nuovo)")
                       .arg(s.evolutionNoOpCount)
                       .arg(s.evolutionNoOpCount == 1 ? QStringLiteral("tentativo") : QStringLiteral("tentativi"));
        if (s.lastEvolutionAt) out += QStringLiteral(" — ultima volta ") + relativeIT(s.lastEvolutionAt, now);
        return out;
    }
    case EvoTelemetryIntent::diaryUpdates: {
        if (s.tarbikMDUpdates == 0) return QStringLiteral("📒 non ho ancora scritto nulla nel mio diario");
        QString out = QStringLiteral("📒 ho aggiornato tarbik.md %1 ").arg(s.tarbikMDUpdates) + telemetryTimes(s.tarbikMDUpdates);
        if (s.lastEvolutionAt) out += QStringLiteral(" (ultima ") + relativeIT(s.lastEvolutionAt, now) + QLatin1Char(')');
        return out;
    }
    case EvoTelemetryIntent::personalitySyncs: {
        if (s.personalityJSONSyncs == 0)
            return QStringLiteral("🔧 non ho ancora sincronizzato personality.json. Sync ogni 5 evoluzioni — mancano %1").arg(toSync);
        QString out = QStringLiteral("🔧 ho sincronizzato personality.json %1 ").arg(s.personalityJSONSyncs) +
                      telemetryTimes(s.personalityJSONSyncs);
        if (s.lastPersonalitySyncAt) out += QStringLiteral(" (ultima ") + relativeIT(s.lastPersonalitySyncAt, now) + QLatin1Char(')');
        return out + QStringLiteral(". Prossima fra %1 evoluzioni").arg(toSync);
    }
    }
    return {};
}

}  // namespace EvolutionTelemetry
