#include <gtest/gtest.h>

#include <cmath>

#include "Services/RealWorld/RealWorldContext.h"

namespace RWC = RealWorldContext;

namespace {

const QTimeZone rwcRome("Europe/Rome");

QDateTime rwcAt(int y, int m, int d, int h = 12, int min = 0, const QTimeZone& tz = rwcRome) {
    return QDateTime(QDate(y, m, d), QTime(h, min), tz);
}

// Minutes between a computed time (in the place's zone) and a wall-clock "HH:mm" of that day.
double rwcOffMinutes(const std::optional<QDateTime>& t, const QString& want, const QTimeZone& tz) {
    if (!t) return 1e9;
    const QDateTime local = t->toTimeZone(tz);
    const QTime w = QTime::fromString(want, QStringLiteral("HH:mm"));
    const QDateTime wanted(local.date(), w, tz);
    return std::fabs(wanted.secsTo(local) / 60.0);
}

}  // namespace

TEST(RealWorldContext, WeekdaysAndTests) {
    EXPECT_EQ(RWC::weekdayIT(rwcAt(2026, 1, 5), rwcRome), QStringLiteral("lunedì"));
    EXPECT_TRUE(RWC::isMonday(rwcAt(2026, 1, 5), rwcRome));
    EXPECT_FALSE(RWC::isWeekend(rwcAt(2026, 1, 5), rwcRome));
    EXPECT_TRUE(RWC::isFriday(rwcAt(2026, 1, 9), rwcRome));
    EXPECT_TRUE(RWC::isWeekend(rwcAt(2026, 1, 10), rwcRome));
    EXPECT_TRUE(RWC::isWeekend(rwcAt(2026, 1, 11), rwcRome));
    EXPECT_EQ(RWC::weekdayIT(rwcAt(2026, 1, 11), rwcRome), QStringLiteral("domenica"));
    EXPECT_EQ(RWC::weekdayIT(rwcAt(2026, 1, 10), rwcRome), QStringLiteral("sabato"));
    // The weekday is the calendar's: 23:30 UTC on a Sunday is already Monday in Rome.
    const QDateTime lateSundayUtc(QDate(2026, 1, 4), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(RWC::weekdayIT(lateSundayUtc, rwcRome), QStringLiteral("lunedì"));
}

TEST(RealWorldContext, SeasonsOnBothHemispheres) {
    using S = RWC::Season;
    struct Case { int m, d; std::optional<double> lat; S want; };
    const Case cases[] = {{2, 15, {}, S::winter}, {3, 1, {}, S::spring}, {6, 1, {}, S::summer}, {9, 1, {}, S::autumn},
                          {12, 1, {}, S::winter}, {8, 10, -33.87, S::winter}, {3, 10, -33.87, S::autumn},
                          {8, 10, -6.2, S::winter}, {12, 10, -6.2, S::summer}, {8, 10, 0.0, S::summer},
                          {8, 10, std::nan(""), S::summer}};
    for (const auto& c : cases)
        EXPECT_EQ(RWC::season(rwcAt(2026, c.m, c.d), rwcRome, c.lat), c.want) << c.m << "/" << c.d;
    EXPECT_TRUE(RWC::isSeasonChangeDay(rwcAt(2026, 3, 1), rwcRome));
    for (int m : {6, 9, 12}) EXPECT_TRUE(RWC::isSeasonChangeDay(rwcAt(2027, m, 1), rwcRome));
    EXPECT_FALSE(RWC::isSeasonChangeDay(rwcAt(2026, 3, 2), rwcRome));
    EXPECT_FALSE(RWC::isSeasonChangeDay(rwcAt(2026, 7, 4), rwcRome));
    EXPECT_EQ(RWC::seasonFromRaw(QStringLiteral("summer")), S::summer);
    EXPECT_FALSE(RWC::seasonFromRaw(QStringLiteral("Summer")));
    EXPECT_EQ(RWC::italianStartedPhrase(S::winter), QStringLiteral("è iniziato l'inverno"));
}

TEST(RealWorldContext, BirthdayYearsOnlyOnTheAnniversary) {
    const QDateTime born = rwcAt(2024, 5, 10, 15, 30);
    EXPECT_FALSE(RWC::birthdayYearsCompleted(born, rwcAt(2024, 5, 10, 18), rwcRome));
    EXPECT_FALSE(RWC::birthdayYearsCompleted(born, rwcAt(2025, 5, 9), rwcRome));
    EXPECT_EQ(RWC::birthdayYearsCompleted(born, rwcAt(2025, 5, 10), rwcRome), 1);
    EXPECT_EQ(RWC::birthdayYearsCompleted(born, rwcAt(2026, 5, 10, 9, 0), rwcRome), 2);
    EXPECT_FALSE(RWC::birthdayYearsCompleted(born, rwcAt(2026, 6, 10), rwcRome));
    const QDateTime leap = rwcAt(2024, 2, 29);
    EXPECT_FALSE(RWC::birthdayYearsCompleted(leap, rwcAt(2025, 2, 28), rwcRome));
    EXPECT_EQ(RWC::birthdayYearsCompleted(leap, rwcAt(2028, 2, 29), rwcRome), 4);
}

TEST(RealWorldContext, YearsPhrases) {
    const std::pair<int, const char*> cases[] = {{0, "0 anni"}, {1, "un anno"}, {2, "due anni"}, {10, "dieci anni"},
                                                 {17, "diciassette anni"}, {20, "venti anni"}, {21, "21 anni"}};
    for (const auto& [n, want] : cases) EXPECT_EQ(RWC::italianYearsPhrase(n), QString::fromUtf8(want));
    EXPECT_EQ(RWC::italianYearsPhraseCapitalized(1), QStringLiteral("Un anno"));
    EXPECT_EQ(RWC::italianYearsPhraseCapitalized(2), QStringLiteral("Due anni"));
}

TEST(RealWorldContext, HolidayTitlePrefersAHolidayCalendar) {
    using E = RWC::CalendarDayEvent;
    EXPECT_FALSE(RWC::holidayTitle({}));
    EXPECT_FALSE(RWC::holidayTitle({E{QStringLiteral("Riunione"), false, {}}}));
    EXPECT_EQ(RWC::holidayTitle({E{QStringLiteral("Riunione"), false, {}}, E{QStringLiteral(" Ferragosto\n"), true, {}}}),
              QStringLiteral("Ferragosto"));
    EXPECT_EQ(RWC::holidayTitle({E{QStringLiteral("Compleanno di Anna"), true, QStringLiteral("Compleanni")},
                                 E{QStringLiteral("Natale"), true, QStringLiteral("Festività in Italia")}}),
              QStringLiteral("Natale"));
    EXPECT_EQ(RWC::holidayTitle({E{QStringLiteral("Compleanno di Anna"), true, QStringLiteral("Compleanni")},
                                 E{QStringLiteral("Gita"), true, QStringLiteral("Casa")}}),
              QStringLiteral("Compleanno di Anna"));
    EXPECT_FALSE(RWC::holidayTitle({E{QStringLiteral("   "), true, {}}}));
}

// Published almanac times (local clock time of the place, rounded to the minute).
TEST(RealWorldContext, SunTimesAgreeWithAlmanacTables) {
    struct Case { const char* zone; double lat, lon; int y, m, d; const char* rise; const char* set; double tolerance = 1.0; };
    const Case cases[] = {
        {"Europe/London", 51.5074, -0.1278, 2026, 6, 21, "04:43", "21:21"},
        {"Europe/London", 51.5074, -0.1278, 2026, 12, 21, "08:04", "15:53"},
        {"Europe/Helsinki", 60.1699, 24.9384, 2026, 6, 21, "03:54", "22:50"},
        // Rome the day before and the day the clocks went back (29 October 2017).
        {"Europe/Rome", 41.9028, 12.4964, 2017, 10, 28, "07:38", "18:09"},
        {"Europe/Rome", 41.9028, 12.4964, 2017, 10, 29, "06:39", "17:08"},
        // Tromsø, inside the Arctic Circle, on the naval observatory's one-day tables (UT+1). One
        // pass with the declination of noon drifts there by up to two and a half minutes in spring.
        {"UTC+01:00", 69.5, 19.0, 2014, 4, 1, "04:50", "18:49", 3.0},
        {"UTC+01:00", 69.5, 19.0, 2014, 4, 30, "02:29", "20:58", 3.0},
    };
    for (const auto& c : cases) {
        const QTimeZone tz(c.zone);
        ASSERT_TRUE(tz.isValid()) << c.zone;
        const auto sun = RWC::solarTimes(c.lat, c.lon, QDateTime(QDate(c.y, c.m, c.d), QTime(12, 0), tz), tz);
        EXPECT_LE(rwcOffMinutes(sun.sunrise, QString::fromLatin1(c.rise), tz), c.tolerance) << c.zone << " " << c.y << "-" << c.m << "-" << c.d;
        EXPECT_LE(rwcOffMinutes(sun.sunset, QString::fromLatin1(c.set), tz), c.tolerance) << c.zone << " " << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(RealWorldContext, SunTimesAcrossPlacesAndSeasons) {
    struct Case { const char* zone; double lat, lon; int m, d; const char* rise; const char* set; };
    const Case cases[] = {{"Europe/Rome", 41.9028, 12.4964, 3, 20, "06:13", "18:22"},
                          {"Europe/Rome", 41.9028, 12.4964, 6, 21, "05:35", "20:49"},
                          {"Europe/Rome", 41.9028, 12.4964, 12, 21, "07:34", "16:42"},
                          {"Asia/Jakarta", -6.2088, 106.8456, 1, 1, "05:42", "18:10"},
                          {"Asia/Jakarta", -6.2088, 106.8456, 6, 21, "06:02", "17:47"}};
    for (const auto& c : cases) {
        const QTimeZone tz(c.zone);
        const auto sun = RWC::solarTimes(c.lat, c.lon, QDateTime(QDate(2026, c.m, c.d), QTime(9, 0), tz), tz);
        EXPECT_LE(rwcOffMinutes(sun.sunrise, QString::fromLatin1(c.rise), tz), 2.0) << c.zone << " " << c.m;
        EXPECT_LE(rwcOffMinutes(sun.sunset, QString::fromLatin1(c.set), tz), 2.0) << c.zone << " " << c.m;
    }
    const QTimeZone oslo("Europe/Oslo");
    for (int m : {6, 12}) {
        const auto polar = RWC::solarTimes(69.6492, 18.9553, QDateTime(QDate(2026, m, 21), QTime(12, 0), oslo), oslo);
        EXPECT_FALSE(polar.sunrise);
        EXPECT_FALSE(polar.sunset);
    }
    EXPECT_FALSE(RWC::solarTimes(std::nan(""), 12, rwcAt(2026, 3, 20), rwcRome).sunrise);
}

// On the day the clocks go forward the sunrise and sunset follow the days around it, shifted by the
// hour, whichever instant of that day is asked about.
TEST(RealWorldContext, SunTimesOnTheDayTheClocksChange) {
    const auto clockTime = [](const std::optional<QDateTime>& t) {
        const QTime l = t->toTimeZone(rwcRome).time();
        return l.hour() * 60 + l.minute();
    };
    const auto before = RWC::solarTimes(41.9028, 12.4964, rwcAt(2026, 3, 28), rwcRome);
    const auto after = RWC::solarTimes(41.9028, 12.4964, rwcAt(2026, 3, 30), rwcRome);
    for (int hour : {1, 12, 23}) {
        const auto change = RWC::solarTimes(41.9028, 12.4964, rwcAt(2026, 3, 29, hour), rwcRome);
        ASSERT_TRUE(change.sunrise && change.sunset);
        const int rise = clockTime(change.sunrise), set = clockTime(change.sunset);
        EXPECT_GT(rise, clockTime(before.sunrise) + 50) << hour;
        EXPECT_LT(rise, clockTime(after.sunrise) + 2) << hour;
        EXPECT_GT(set, clockTime(before.sunset) + 55) << hour;
        EXPECT_LE(set, clockTime(after.sunset)) << hour;
        EXPECT_EQ(change.sunrise->toTimeZone(rwcRome).date(), QDate(2026, 3, 29));
    }
}

TEST(RealWorldContext, WindowTestIsInclusive) {
    const QDateTime t = rwcAt(2026, 6, 1, 20, 0);
    EXPECT_FALSE(RWC::isWithin(20, std::nullopt, t));
    EXPECT_TRUE(RWC::isWithin(20, t, t));
    EXPECT_TRUE(RWC::isWithin(20, t, t.addSecs(-19 * 60)));
    EXPECT_TRUE(RWC::isWithin(20, t, t.addSecs(19 * 60)));
    EXPECT_TRUE(RWC::isWithin(20, t, t.addSecs(20 * 60)));
    EXPECT_FALSE(RWC::isWithin(20, t, t.addSecs(21 * 60)));
}

TEST(RealWorldContext, WeatherContextSkyBeatsTemperature) {
    using W = RWC::WeatherContext;
    struct Case { int code; double temp; std::optional<W> want; };
    const Case cases[] = {{95, 20, W::thunderstorm}, {99, 20, W::thunderstorm}, {71, 20, W::snow}, {77, 20, W::snow},
                          {86, 20, W::snow}, {51, 20, W::rain}, {61, 20, W::rain}, {67, 20, W::rain}, {82, 20, W::rain},
                          {0, 35, W::hot}, {0, 33, W::hot}, {0, 3, W::cold}, {0, -8, W::cold}, {0, 20, {}},
                          {3, 20, {}}, {45, 10, {}}, {95, 34, W::thunderstorm}, {71, 2, W::snow}, {68, 40, W::hot},
                          {0, std::nan(""), {}}};
    for (const auto& c : cases) EXPECT_EQ(RWC::weatherContext(c.code, c.temp), c.want) << c.code << " " << c.temp;
    EXPECT_EQ(RWC::weatherContextRawValue(W::hot), QStringLiteral("weatherHot"));
    EXPECT_EQ(RWC::weatherDescriptionIT(2), QStringLiteral("parzialmente nuvoloso"));
    EXPECT_EQ(RWC::weatherDescriptionIT(77), QStringLiteral("granuli di neve"));
    EXPECT_EQ(RWC::weatherDescriptionIT(-1), QStringLiteral("tempo incerto"));
    EXPECT_EQ(RWC::weatherDescriptionIT(100), QStringLiteral("tempo incerto"));
}
