#include "UI/Bodies/BodyStyle.h"

#include <algorithm>
#include <cmath>

#include "Core/Pet/Pet.h"

namespace BodyStyle {

BodyColors computeBodyColors(const Pet& pet, const BodyEnvironment& env) {
    if (!env.hardwareReactionsEnabled) {
        return {QColor::fromRgbF(0.97f, 0.66f, 0.3f), QColor::fromRgbF(1.0f, 0.85f, 0.55f)};
    }
    if (pet.state == PetState::collapsed) {
        return {QColor::fromRgbF(0.55f, 0.3f, 0.65f), QColor::fromRgbF(0.75f, 0.55f, 0.85f)};
    }
    const double cpu = env.cpuPercent;
    const double h = cpu < 60 ? 0.0 : cpu >= 99 ? 1.0 : (cpu - 60) / 39;
    return {QColor::fromRgbF(float(0.97 - 0.02 * h), float(0.66 - 0.46 * h), float(0.3 - 0.12 * h)),
            QColor::fromRgbF(1.0f, float(0.85 - 0.4 * h), float(0.55 - 0.15 * h))};
}

EyeExpression computeEyeExpression(const Pet& pet, const BodyEnvironment& env) {
    using Mood = BodyEnvironment::Mood;
    if (pet.state == PetState::collapsed) return EyeExpression::dizzy;
    if (pet.state == PetState::drinking) return EyeExpression::sleepy;
    if (pet.state == PetState::eat && pet.eatingCarrot) return EyeExpression::happy;
    if (env.energy < 15) return EyeExpression::sleepy;
    if (env.hardwareReactionsEnabled && env.cpuPercent > 85) return EyeExpression::wide;
    if (env.mood == Mood::stanco) return EyeExpression::sleepy;
    if ((env.mood == Mood::giocoso || env.mood == Mood::felicissimo) &&
        std::fmod(pet.idleBlink, 9.0) < 2.2) {
        return EyeExpression::happy;
    }
    return EyeExpression::normal;
}

bool isSittingDeeply(const Pet& pet) {
    if (pet.state != PetState::idle(IdleAction::sit)) return false;
    const double d = pet.stateDuration, t = pet.stateTimer;
    if (d <= 0) return true;
    double weight = 1;
    if (t < 0.35) weight = t / 0.35;
    else if (t > d - 0.35) weight = std::max((d - t) / 0.35, 0.0);
    return weight > 0.6;
}

QColor colorFromRealmHex(const QString& hex) {
    QString s = hex.trimmed();
    if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
    bool ok = false;
    // Like a scanner, read the leading hexadecimal digits and stop at the first other character.
    qsizetype n = 0;
    while (n < s.size() && std::isxdigit(static_cast<unsigned char>(s.at(n).toLatin1()))) ++n;
    const quint64 v = n == 0 ? 0 : s.left(n).toULongLong(&ok, 16);
    const quint64 rgb = ok ? v : 0;
    return QColor::fromRgbF(float(((rgb >> 16) & 0xff) / 255.0), float(((rgb >> 8) & 0xff) / 255.0),
                            float((rgb & 0xff) / 255.0));
}

}  // namespace BodyStyle
