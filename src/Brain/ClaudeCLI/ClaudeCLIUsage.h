#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Defaults;
struct ClaudeCLIResult;

// What the coding-agent program has used (answers, tokens, cost, since when) and may spend: the
// daily ration of background calls kept in the
// user defaults ("ClaudeCLI.background.day" and "ClaudeCLI.background.count"). All operations are
// serialised by one process-wide lock, so two background requests never see the same count.
namespace ClaudeCLIUsage {

// Background calls granted per calendar day.
inline constexpr int backgroundDailyRation = 24;
// No background call in the first seconds after the program starts using the brain.
inline constexpr int backgroundGraceSeconds = 120;

struct Summary {
    qint64 messages = 0;
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    double costUSD = 0;
    std::optional<QDateTime> since;

    bool operator==(const Summary&) const = default;
};

// Adds one result to the totals; an error result adds its tokens and cost but no answer.
void record(const ClaudeCLIResult& result, const QString& model, Defaults& defaults, const QDateTime& now);
Summary summary(const Defaults& defaults);
// The settings window's line for a summary.
QString summaryLine(const Summary& summary);
// Clears the totals; the day's background ration stays as it is.
void reset(Defaults& defaults);

// Year, month and day in local time without leading zeros, as "2026-3-7".
QString dayKey(const QDateTime& date);

// Grants one background call when `now` is at least 120 s after `launchedAt` and fewer than 24 were
// granted today; a grant is counted, a refusal stores nothing.
bool consumeBackgroundSlot(const QDateTime& now, Defaults& defaults, const QDateTime& launchedAt);

}  // namespace ClaudeCLIUsage
