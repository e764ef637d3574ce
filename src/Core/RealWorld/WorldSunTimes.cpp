#include "Core/RealWorld/WorldRealWorld.h"

#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/RealWorldContext.h"

namespace {

QString sunTimesClock(const QDateTime& t, const QTimeZone& tz) {
    return t.toTimeZone(tz).toString(QStringLiteral("HH:mm"));
}

}  // namespace

namespace WorldRealWorld {

QString sunTimesPhrase(const World& world, std::optional<bool> wantsSunrise, const QDateTime& now, const QTimeZone& tz) {
    const auto place = PetLocation::current(world.defaults());
    if (!place)
        return QStringLiteral("Non so dove sei, quindi non so quando sorge o tramonta il sole. Puoi darmela in "
                              "Impostazioni → Comportamento → 🌍 Meteo e posizione.");
    const auto today = RealWorldContext::solarTimes(place->latitude, place->longitude, now, tz);
    QDateTime tomorrowDay = now.toTimeZone(tz).addDays(1);
    if (!tomorrowDay.isValid()) tomorrowDay = now;
    const auto tomorrow = RealWorldContext::solarTimes(place->latitude, place->longitude, tomorrowDay, tz);
    const QString P = place->hasRealName() ? QStringLiteral(" a ") + place->name : QString();
    const auto T = [&](const QDateTime& t) { return sunTimesClock(t, tz); };

    const auto single = [&](bool sunrise) {
        const auto& ev = sunrise ? today.sunrise : today.sunset;
        const auto& next = sunrise ? tomorrow.sunrise : tomorrow.sunset;
        const QString verb = sunrise ? QStringLiteral("sorge") : QStringLiteral("tramonta");
        const QString past = sunrise ? QStringLiteral("è sorto") : QStringLiteral("è tramontato");
        if (!ev) return QStringLiteral("Oggi") + P + QStringLiteral(" il sole non ") + verb + QStringLiteral(".");
        if (*ev > now) return QStringLiteral("Oggi") + P + QStringLiteral(" il sole ") + verb + QStringLiteral(" alle ") + T(*ev) + QStringLiteral(".");
        QString s = QStringLiteral("Oggi") + P + QStringLiteral(" il sole ") + past + QStringLiteral(" alle ") + T(*ev);
        if (next) s += QStringLiteral("; domani ") + verb + QStringLiteral(" alle ") + T(*next);
        return s + QStringLiteral(".");
    };

    if (wantsSunrise) return single(*wantsSunrise);
    if (!today.sunrise || !today.sunset) return single(true) + QLatin1Char(' ') + single(false);
    const QString head = QStringLiteral("Oggi") + P;
    if (now >= *today.sunset) {
        QString s = head + QStringLiteral(" il sole è sorto alle ") + T(*today.sunrise) +
                    QStringLiteral(" ed è tramontato alle ") + T(*today.sunset);
        if (tomorrow.sunrise) s += QStringLiteral("; domani sorge alle ") + T(*tomorrow.sunrise);
        return s + QStringLiteral(".");
    }
    if (now >= *today.sunrise)
        return head + QStringLiteral(" il sole è sorto alle ") + T(*today.sunrise) + QStringLiteral(" e tramonta alle ") +
               T(*today.sunset) + QStringLiteral(".");
    return head + QStringLiteral(" il sole sorge alle ") + T(*today.sunrise) + QStringLiteral(" e tramonta alle ") +
           T(*today.sunset) + QStringLiteral(".");
}

void tellSunTimesFromIntent(World& world, const QString& userMessage, std::optional<bool> wantsSunrise) {
    const QString sentence = sunTimesPhrase(world, wantsSunrise, world.clock().wallNow(), QTimeZone::systemTimeZone());
    world.popInterceptReplyPublic(sentence, QStringLiteral("sun-times"), userMessage, true);
}

}  // namespace WorldRealWorld
