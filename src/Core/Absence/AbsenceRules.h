#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "Brain/ZeroBrain/CannedPool.h"

// How long the user stayed away, sorted for the return greeting. `short` and `long` are keywords
// in C++: the cases carry an underscore, their names do not.
enum class AbsenceTier { none = 0, short_ = 1, medium = 2, long_ = 3 };

// What the start-up dream ritual does today.
struct DreamRitualDecision {
    enum class Kind { tellFragment, skip, degradeNoDream };
    Kind kind = Kind::skip;
    QString text;  // tellFragment: the newest dream, trimmed

    bool operator==(const DreamRitualDecision& o) const { return kind == o.kind && text == o.text; }
    // `tellFragment("…")`, `skip` or `degradeNoDream`.
    QString description() const;
};

// The pure rules of the return loop, shared by the start-up sequence and its self-test.
namespace AbsenceRules {

QString tierName(AbsenceTier tier);
std::optional<AbsenceTier> tierFromRaw(int raw);
QString bucketName(AbsenceRelationshipBucket bucket);

// Days away: 0 when the clock went back or nothing is known.
double daysAway(const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now);
// Every border belongs to the upper tier; a first run is never an absence.
AbsenceTier absenceTier(const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now, bool enabled,
                        double shortDays, double mediumDays, double longDays);
AbsenceRelationshipBucket bucketForAffinityTier(int affinityTier);
AbsenceRelationshipBucket bucketForAffinity(double affinity);
// "estraneo" … "complice", as the enrichment prompt names the relationship.
QString relationshipLabel(double affinity);

DreamRitualDecision dreamDecision(AbsenceTier tier, const std::optional<QDateTime>& previousLastRunAt,
                                  const std::optional<QDateTime>& lastRitualAt,
                                  const std::optional<QDateTime>& lastDreamWrittenAt,
                                  const std::optional<QString>& lastDreamText, double freshnessHours, bool enabled,
                                  const QDateTime& now, const QTimeZone& calendar);

}  // namespace AbsenceRules
