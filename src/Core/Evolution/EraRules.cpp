#include "Core/Evolution/EraRules.h"

#include <cmath>

#include <QLocale>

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
    if (!std::isfinite(v)) return QString::number(v);
    // The fewest digits that read back to the same double, written out in full as a person reads
    // 30.0 or 0.083; only the very large and the very small take an exponent.
    const double mag = std::fabs(v);
    if (mag != 0 && (mag < 1e-4 || mag >= 9007199254740992.0)) return QString::number(v, 'g', QLocale::FloatingPointShortest);
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}

}  // namespace EraRules
