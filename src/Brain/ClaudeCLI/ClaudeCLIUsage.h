#pragma once

#include <QDateTime>
#include <QString>

class Defaults;

// What the coding-agent program may spend: here, the daily ration of background calls kept in the
// user defaults ("ClaudeCLI.background.day" and "ClaudeCLI.background.count"). All operations are
// serialised by one process-wide lock, so two background requests never see the same count.
namespace ClaudeCLIUsage {

// Background calls granted per calendar day.
inline constexpr int backgroundDailyRation = 24;
// No background call in the first seconds after the program starts using the brain.
inline constexpr int backgroundGraceSeconds = 120;

// Year, month and day in local time without leading zeros, as "2026-3-7".
QString dayKey(const QDateTime& date);

// Grants one background call when `now` is at least 120 s after `launchedAt` and fewer than 24 were
// granted today; a grant is counted, a refusal stores nothing.
bool consumeBackgroundSlot(const QDateTime& now, Defaults& defaults, const QDateTime& launchedAt);

}  // namespace ClaudeCLIUsage
