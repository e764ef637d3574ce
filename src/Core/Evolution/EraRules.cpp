#include "Core/Evolution/EraRules.h"

#include "Core/Evolution/EvolutionConfig.h"

namespace EraRules {

int eraFor(double age, const EvolutionConfig& c) {
    if (age < c.eraDay2Threshold) return 1;
    if (age < c.eraDay3Threshold) return 2;
    if (age < c.eraDay4Threshold) return 3;
    return 4;
}

QString eraName(int era) {
    switch (era) {
    case 1: return QStringLiteral("neonato");
    case 2: return QStringLiteral("adolescente");
    case 3: return QStringLiteral("adulto");
    case 4: return QStringLiteral("asceso");
    default: return QStringLiteral("?");
    }
}

QString announcement(int era) {
    switch (era) {
    case 4: return QStringLiteral("ho raggiunto l'ascensione ✨");
    case 3: return QStringLiteral("sono diventato adulto 🌳");
    case 2: return QStringLiteral("sono cresciuto! ora sono adolescente 🌱");
    default: return QStringLiteral("sono tornato ") + eraName(era);
    }
}

QString shortestDecimal(double v) {
    QString s = QString::number(v, 'g', 17);
    // The shortest form that reads back to the same double.
    for (int p = 1; p <= 17; ++p) {
        const QString candidate = QString::number(v, 'g', p);
        if (candidate.toDouble() == v) {
            s = candidate;
            break;
        }
    }
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
}

}  // namespace EraRules
