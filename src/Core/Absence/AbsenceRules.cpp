#include "Core/Absence/AbsenceRules.h"

#include <cmath>

#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"

QString DreamRitualDecision::description() const {
    switch (kind) {
    case Kind::tellFragment: return QStringLiteral("tellFragment(\"") + text + QStringLiteral("\")");
    case Kind::skip: return QStringLiteral("skip");
    case Kind::degradeNoDream: return QStringLiteral("degradeNoDream");
    }
    return {};
}

namespace AbsenceRules {

QString tierName(AbsenceTier tier) {
    switch (tier) {
    case AbsenceTier::none: return QStringLiteral("none");
    case AbsenceTier::short_: return QStringLiteral("short");
    case AbsenceTier::medium: return QStringLiteral("medium");
    case AbsenceTier::long_: return QStringLiteral("long");
    }
    return {};
}

std::optional<AbsenceTier> tierFromRaw(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return AbsenceTier(raw);
}

QString bucketName(AbsenceRelationshipBucket bucket) {
    switch (bucket) {
    case AbsenceRelationshipBucket::freddo: return QStringLiteral("freddo");
    case AbsenceRelationshipBucket::medio: return QStringLiteral("medio");
    case AbsenceRelationshipBucket::caldo: return QStringLiteral("caldo");
    }
    return {};
}

double daysAway(const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now) {
    if (!previousLastRunAt || !previousLastRunAt->isValid() || !now.isValid()) return 0;
    const double seconds = double(previousLastRunAt->msecsTo(now)) / 1000.0;
    if (std::isnan(seconds) || seconds < 0) return 0;
    return seconds / 86400.0;
}

AbsenceTier absenceTier(const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now, bool enabled,
                        double shortDays, double mediumDays, double longDays) {
    if (!enabled || !previousLastRunAt) return AbsenceTier::none;
    const double days = daysAway(previousLastRunAt, now);
    if (days >= longDays) return AbsenceTier::long_;
    if (days >= mediumDays) return AbsenceTier::medium;
    if (days >= shortDays) return AbsenceTier::short_;
    return AbsenceTier::none;
}

AbsenceRelationshipBucket bucketForAffinityTier(int affinityTier) {
    if (affinityTier <= 1) return AbsenceRelationshipBucket::freddo;
    if (affinityTier <= 3) return AbsenceRelationshipBucket::medio;
    return AbsenceRelationshipBucket::caldo;
}

AbsenceRelationshipBucket bucketForAffinity(double affinity) {
    return bucketForAffinityTier(PromptBuilder::affinityTier(affinity));
}

QString relationshipLabel(double affinity) {
    if (affinity < 15) return QStringLiteral("estraneo");
    if (affinity < 35) return QStringLiteral("tollerato");
    if (affinity < 60) return QStringLiteral("assuefatto");
    if (affinity < 85) return QStringLiteral("confidenziale");
    return QStringLiteral("complice");
}

DreamRitualDecision dreamDecision(AbsenceTier tier, const std::optional<QDateTime>& previousLastRunAt,
                                  const std::optional<QDateTime>& lastRitualAt,
                                  const std::optional<QDateTime>& lastDreamWrittenAt,
                                  const std::optional<QString>& lastDreamText, double freshnessHours, bool enabled,
                                  const QDateTime& now, const QTimeZone& calendar) {
    using Kind = DreamRitualDecision::Kind;
    const QDate today = now.toTimeZone(calendar).date();
    const auto sameDay = [&](const std::optional<QDateTime>& t) { return t && t->toTimeZone(calendar).date() == today; };
    if (!enabled || tier == AbsenceTier::long_ || sameDay(previousLastRunAt) || sameDay(lastRitualAt))
        return {Kind::skip, {}};
    if (!lastDreamWrittenAt) return {Kind::degradeNoDream, {}};
    const double age = double(lastDreamWrittenAt->msecsTo(now)) / 1000.0;
    if (age < 0 || age > freshnessHours * 3600) return {Kind::degradeNoDream, {}};
    const QString text = lastDreamText.value_or(QString()).trimmed();
    if (text.isEmpty() || CannedGrowthStore::looksLikeErrorPlaceholder(text)) return {Kind::degradeNoDream, {}};
    return {Kind::tellFragment, text};
}

}  // namespace AbsenceRules
