#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Core/Absence/AbsenceRules.h"

class World;

// The start-up ritual: the greeting by how long the user was away, then the dream of the night.
// Lines follow one another on one time cursor (seconds after the start).
namespace WorldAbsence {

// A model's extra line is dropped when it comes later than this.
constexpr double kEnrichmentTimeoutSeconds = 60;
// How long the line waits for the first look at the local model server (a server the pet starts
// itself answers within twenty seconds).
constexpr double kLocalLookSeconds = 30;

// At the cursor: the current bubble when the cursor is 0 and none shows, else the end of the queue.
void enqueueTimedLine(World& world, const QString& text, double duration, bool spontaneous, double& cursor);
AbsenceTier fireReturnGreeting(World& world, const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now,
                               double& cursor);
void fireDreamRitualIfEligible(World& world, const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now,
                               AbsenceTier tier, double& cursor);
// Asks the spontaneous model for one more line and shows it, cleaned, when it comes in time.
void enrichWithModel(World& world, const QString& taskText, double bubbleSeconds);

void debugSimulateAbsence(World& world, double days);
void debugForceDreamRitual(World& world);

}  // namespace WorldAbsence
