#include <gtest/gtest.h>

#include "Services/RealWorld/LocationContext.h"
#include "Services/RealWorld/PetLocation.h"
#include "support/TempHome.h"

namespace LC = LocationContext;

namespace {

const QTimeZone lcRome("Europe/Rome");
const QDateTime lcSummerNoon(QDate(2026, 7, 10), QTime(13, 0), lcRome);

PetPlace lcRoma(std::optional<QDateTime> savedAt = lcSummerNoon.addDays(-2)) {
    return PetPlace{41.9028, 12.4964, QStringLiteral("Roma"), savedAt};
}

WeatherSnapshot lcRain() { return WeatherSnapshot{28.4, 61, 8.2, lcSummerNoon.addSecs(-1500)}; }

}  // namespace

TEST(LocationContext, WithoutConsentNoCoordinatesNoCity) {
    for (auto style : {LC::Style::full, LC::Style::compact}) {
        EXPECT_TRUE(LC::promptBlock(std::nullopt, lcRain(), true, lcSummerNoon, lcRome, style).isEmpty());
        const QString b = LC::promptBlock(lcRoma(), lcRain(), false, lcSummerNoon, lcRome, style);
        EXPECT_TRUE(b.contains(QStringLiteral("pioggia, 28°C, vento 8 km/h"))) << b.toStdString();
        EXPECT_TRUE(b.contains(QStringLiteral("estate")));
        for (const char* secret : {"41.90", "12.50", "41.9028", "12.4964", "Roma"})
            EXPECT_FALSE(b.contains(QString::fromLatin1(secret))) << secret;
    }
    const QString full = LC::promptBlock(lcRoma(), lcRain(), false, lcSummerNoon, lcRome, LC::Style::full);
    EXPECT_TRUE(full.startsWith(QStringLiteral("\n\n🌍 IL MONDO FUORI DALLA FINESTRA")));
    EXPECT_TRUE(full.contains(QStringLiteral("(letto 25 minuti fa).")));
    EXPECT_TRUE(full.contains(QStringLiteral("- Sole di oggi da lui: alba 05:")));
    EXPECT_TRUE(full.contains(QStringLiteral(" — adesso è giorno.")));
    EXPECT_TRUE(full.contains(QStringLiteral("COSA SAI DELLA POSIZIONE")));
    EXPECT_TRUE(full.contains(QStringLiteral("usala normalmente")));
    EXPECT_TRUE(full.contains(QStringLiteral("\"condividi la posizione col cervello\"")));
    EXPECT_FALSE(full.endsWith(QLatin1Char('\n')));
}

TEST(LocationContext, WithConsentOnlyRoundedCoordinates) {
    const QString full = LC::promptBlock(lcRoma(), lcRain(), true, lcSummerNoon, lcRome, LC::Style::full);
    EXPECT_TRUE(full.contains(QStringLiteral("41.90, 12.50")));
    EXPECT_TRUE(full.contains(QStringLiteral("città: Roma")));
    EXPECT_TRUE(full.contains(QStringLiteral("smetti di condividere la posizione")));
    EXPECT_TRUE(full.contains(QStringLiteral("tramonto ")));
    EXPECT_FALSE(full.contains(QStringLiteral("41.9028")));
    EXPECT_FALSE(full.contains(QStringLiteral("12.4964")));

    PetPlace measured = lcRoma();
    measured.name = PetPlace::defaultName();
    const QString m = LC::promptBlock(measured, std::nullopt, true, lcSummerNoon, lcRome, LC::Style::full);
    EXPECT_TRUE(m.contains(QStringLiteral("41.90, 12.50")));
    EXPECT_FALSE(m.contains(QStringLiteral("città: posizione rilevata")));
    EXPECT_TRUE(m.contains(QStringLiteral("Il nome della città non ce l'hai")));
    EXPECT_FALSE(m.contains(QStringLiteral("Che tempo fa")));

    const QString compact = LC::promptBlock(lcRoma(), std::nullopt, true, lcSummerNoon, lcRome, LC::Style::compact);
    EXPECT_TRUE(compact.endsWith(QStringLiteral("; coordinate approssimate 41.90, 12.50 (arrotondate al centesimo di "
                                                "grado, ~1 km), città: Roma. Se ti chiede dove si trova, rispondi.")))
        << compact.toStdString();
}

TEST(LocationContext, PolarDaysStaleNotesAndAges) {
    const QTimeZone oslo("Europe/Oslo");
    const QDateTime midsummer(QDate(2026, 6, 21), QTime(12, 0), oslo);
    const PetPlace tromso{69.6492, 18.9553, QStringLiteral("Tromsø"), midsummer};
    const QString polar = LC::promptBlock(tromso, std::nullopt, false, midsummer, oslo, LC::Style::full);
    EXPECT_TRUE(polar.contains(QStringLiteral("oggi il sole non sorge e non tramonta (siete a latitudine polare)")));
    EXPECT_FALSE(polar.contains(QStringLiteral("alba ")));

    for (int days : {2, 7}) EXPECT_FALSE(LC::staleNote(lcRoma(lcSummerNoon.addDays(-days)), lcSummerNoon, lcRome));
    EXPECT_TRUE(LC::staleNote(lcRoma(lcSummerNoon.addDays(-8)), lcSummerNoon, lcRome));
    const auto forty = LC::staleNote(lcRoma(lcSummerNoon.addDays(-40)), lcSummerNoon, lcRome);
    ASSERT_TRUE(forty);
    EXPECT_TRUE(forty->contains(QStringLiteral("il 31/05/26 (40 giorni fa)")));
    EXPECT_TRUE(forty->contains(QStringLiteral("potrebbe essere altrove")));
    EXPECT_TRUE(LC::staleNote(lcRoma(std::nullopt), lcSummerNoon, lcRome)->contains(QStringLiteral("non so quando")));

    const QString compact =
        LC::promptBlock(lcRoma(lcSummerNoon.addDays(-40)), lcRain(), false, lcSummerNoon, lcRome, LC::Style::compact);
    EXPECT_TRUE(compact.startsWith(QStringLiteral("\n🌍 Fuori da lui, adesso: pioggia")));
    EXPECT_FALSE(compact.mid(1).contains(QLatin1Char('\n')));
    EXPECT_TRUE(compact.contains(QStringLiteral("; la posizione è stata impostata il ")));

    const auto ageOf = [](int secondsAgo) {
        WeatherSnapshot w = lcRain();
        w.fetchedAt = lcSummerNoon.addSecs(-secondsAgo);
        return LC::promptBlock(lcRoma(), w, false, lcSummerNoon, lcRome, LC::Style::full);
    };
    EXPECT_TRUE(ageOf(90).contains(QStringLiteral("(letto 1 minuto fa)")));
    EXPECT_TRUE(ageOf(30).contains(QStringLiteral("(letto adesso)")));
    EXPECT_TRUE(ageOf(-300).contains(QStringLiteral("(letto adesso)")));
    EXPECT_TRUE(ageOf(7200).contains(QStringLiteral("(letto 120 minuti fa)")));
}

TEST(LocationContext, RoundedCoordinatesIgnoreTheUserLocale) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(LC::roundedCoordinates(PetPlace{41.9028, 12.4964, {}, {}}), QStringLiteral("41.90, 12.50"));
    EXPECT_EQ(LC::roundedCoordinates(PetPlace{-6.2088, 106.8456, {}, {}}), QStringLiteral("-6.21, 106.85"));
    EXPECT_EQ(LC::roundedCoordinates(PetPlace{0.5, -0.5, {}, {}}), QStringLiteral("0.50, -0.50"));
    QLocale::setDefault(QLocale::c());
}

TEST(LocationContext, CannedKnowledgeAnswers) {
    EXPECT_TRUE(LC::cannedKnowledgeAnswer(std::nullopt, std::nullopt, true, lcSummerNoon, lcRome)
                    .contains(QStringLiteral("Meteo e posizione")));
    const QString noConsent = LC::cannedKnowledgeAnswer(lcRoma(), lcRain(), false, lcSummerNoon, lcRome);
    EXPECT_TRUE(noConsent.contains(QStringLiteral("condividi la posizione col cervello")));
    EXPECT_FALSE(noConsent.contains(QStringLiteral("Roma")));
    EXPECT_FALSE(noConsent.contains(QStringLiteral("41.")));
    const QString consent = LC::cannedKnowledgeAnswer(lcRoma(), lcRain(), true, lcSummerNoon, lcRome);
    EXPECT_TRUE(consent.startsWith(QStringLiteral("📍 sei a Roma — me l'hai data tu (41.90, 12.50, arrotondate")));
    EXPECT_TRUE(consent.contains(QStringLiteral(" Al momento lì: pioggia, 28°C.")));
    EXPECT_TRUE(consent.endsWith(QStringLiteral(" Se cambi idea: \"smetti di condividere la posizione\".")));
}

TEST(PetLocation, StoredFormAndItsOddities) {
    TempHome home;
    auto& d = home.defaults();
    EXPECT_FALSE(PetLocation::current(d));
    d.setDouble(PetLocation::latitudeKey, 41.9028);
    EXPECT_FALSE(PetLocation::current(d));  // only the latitude
    d.setDouble(PetLocation::longitudeKey, 12.4964);
    auto p = PetLocation::current(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, QStringLiteral("posizione rilevata"));
    EXPECT_FALSE(p->savedAt);
    d.setString(PetLocation::nameKey, QStringLiteral(" \n "));
    EXPECT_EQ(PetLocation::current(d)->name, QStringLiteral("posizione rilevata"));
    d.setString(PetLocation::nameKey, QStringLiteral("  Roma "));
    EXPECT_EQ(PetLocation::current(d)->name, QStringLiteral("Roma"));
    d.setString(PetLocation::savedAtKey, QStringLiteral("ieri"));
    EXPECT_FALSE(PetLocation::current(d)->savedAt);

    d.setDouble(PetLocation::latitudeKey, 90);
    d.setDouble(PetLocation::longitudeKey, 180);
    EXPECT_TRUE(PetLocation::current(d));
    d.setDouble(PetLocation::latitudeKey, 90.0001);
    EXPECT_FALSE(PetLocation::current(d));
    d.setDouble(PetLocation::latitudeKey, 10);
    d.setDouble(PetLocation::longitudeKey, -180.5);
    EXPECT_FALSE(PetLocation::current(d));
    d.setString(PetLocation::longitudeKey, QStringLiteral("12.5"));
    EXPECT_FALSE(PetLocation::current(d));

    const QDateTime now(QDate(2026, 6, 1), QTime(9, 0), QTimeZone::utc());
    PetLocation::save(PetPlace{45.0, 7.0, QStringLiteral("Torino"), now.addYears(-10)}, d, now);
    EXPECT_EQ(PetLocation::current(d)->savedAt, now);
    EXPECT_FALSE(PetLocation::shareWithBrain(d));
    EXPECT_TRUE(PetLocation::setShareWithBrain(d, true));
    EXPECT_TRUE(PetLocation::shareWithBrain(d));
    PetLocation::clear(d);
    EXPECT_FALSE(PetLocation::current(d));
    EXPECT_FALSE(d.boolValue(PetLocation::shareWithBrainKey));
    EXPECT_FALSE(PetLocation::setShareWithBrain(d, true));  // no place, no consent
}
