#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The pure arithmetic of the pet's affinity with the user and of its mood.
namespace AffinityRules {

inline constexpr double dailyCap = 12;
// The tier of an affinity value: 0 "estraneo" … 4 "complice".
int tier(double affinity);
QString tierName(int tier);
// The actual rise of a gain: diminishing near 100, limited to what is left of the day's cap.
double scaledGain(double affinity, double amount, double gainedToday);

struct TierTexts {
    QString title, line, note;
};
// The milestone title, the spoken line and the diary note of a newly reached peak tier.
TierTexts tierTexts(int tier);

// The weight of one affinity tag of a model reply; nothing for a word that is no tag.
std::optional<double> tagWeight(const QString& tag);
// The net signal of a reply's tags, clamped to -1.5…2.0; 0.3 when no tag is recognised.
double netSignal(const QStringList& tags);

}  // namespace AffinityRules
