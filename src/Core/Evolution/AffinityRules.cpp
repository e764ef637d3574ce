#include "Core/Evolution/AffinityRules.h"

#include <algorithm>

namespace AffinityRules {

int tier(double a) {
    if (a < 15) return 0;
    if (a < 35) return 1;
    if (a < 60) return 2;
    if (a < 85) return 3;
    return 4;
}

QString tierName(int t) {
    switch (t) {
    case 0: return QStringLiteral("estraneo");
    case 1: return QStringLiteral("tollerato");
    case 2: return QStringLiteral("assuefatto");
    case 3: return QStringLiteral("confidenziale");
    default: return QStringLiteral("complice");
    }
}

double scaledGain(double affinity, double amount, double gainedToday) {
    const double room = std::max(0.0, dailyCap - gainedToday);
    const double scaled = std::max(0.0, 100 - affinity) / 100 * amount;
    return std::min(room, scaled);
}

TierTexts tierTexts(int t) {
    switch (t) {
    case 1:
        return {QStringLiteral("🤝 Tarbik ti tollera"),
                QStringLiteral("Ti ho declassato da 'ostacolo' a 'presenza tollerata'. Non è un complimento."),
                QStringLiteral("Sei passato da estraneo a tollerato. Una concessione minima, non un affetto.")};
    case 2:
        return {QStringLiteral("🏅 Tarbik ci ha fatto l'abitudine"),
                QStringLiteral("Mi sono… abituato alla tua presenza. Come a un rumore di fondo."),
                QStringLiteral("Ci ho fatto l'abitudine. Rumore di fondo prevedibile, niente di più.")};
    case 3:
        return {QStringLiteral("🏅 Tarbik si fida di te"),
                QStringLiteral("Registrato: ti tollero da abbastanza da risultare prevedibile. Non montarti la testa."),
                QStringLiteral("Confidenza a denti stretti. Lo cito perché conviene, non perché mi fido davvero.")};
    default:
        return {QStringLiteral("💛 Tarbik ti vuole bene (anche se non lo ammetterà)"),
                QStringLiteral("Categoria sentimentale non applicabile. …Resta, comunque."),
                QStringLiteral("Complice, a modo mio. Non chiamarlo affetto: è solo che archiviarti sarebbe scomodo.")};
    }
}

std::optional<double> tagWeight(const QString& tag) {
    if (tag == QLatin1String("warm")) return 1.0;
    if (tag == QLatin1String("interest")) return 0.8;
    if (tag == QLatin1String("banter")) return 0.3;
    if (tag == QLatin1String("neutral")) return 0.3;
    if (tag == QLatin1String("cold")) return 0.0;
    if (tag == QLatin1String("mean")) return -1.0;
    return std::nullopt;
}

double netSignal(const QStringList& tags) {
    double sum = 0;
    bool any = false;
    for (const QString& t : tags) {
        if (const auto w = tagWeight(t)) {
            sum += *w;
            any = true;
        }
    }
    if (!any) sum = 0.3;
    return std::clamp(sum, -1.5, 2.0);
}

}  // namespace AffinityRules
