#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

class World;

// How the pet's self-evolution is going: the full report or one of its counts, built from its
// statistics alone.
namespace EvolutionTelemetry {

enum class EvoTelemetryIntent { full, evolutionsCount, diaryUpdates, personalitySyncs };

std::optional<EvoTelemetryIntent> detectEvolutionTelemetryIntent(const QString& text);
QString evolutionTelemetryReply(const World& world, EvoTelemetryIntent kind);
// "5 min fa", "3h fa", "2 giorni fa", "il 5 mar"; "mai" without a date.
QString relativeIT(const std::optional<QDateTime>& date, const QDateTime& now);

}  // namespace EvolutionTelemetry
