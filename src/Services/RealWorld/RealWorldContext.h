#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Pure facts about the real calendar and sky. Every operation takes the instant and the time zone
// (the "calendar", always Gregorian) instead of reading the clock, so callers and self-tests can
// pin a date and a place.
namespace RealWorldContext {

enum class Season { winter, spring, summer, autumn };
QString seasonRawValue(Season s);
std::optional<Season> seasonFromRaw(const QString& raw);
// The diary's sentence for the day a season starts.
QString italianStartedPhrase(Season s);
// "inverno", "primavera", "estate", "autunno".
QString seasonWordIT(Season s);

struct CalendarDayEvent {
    QString title;
    bool isAllDay = false;
    std::optional<QString> calendarTitle;
};

struct SolarTimes {
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
};

enum class WeatherContext { thunderstorm, snow, rain, hot, cold };
QString weatherContextRawValue(WeatherContext c);
std::optional<WeatherContext> weatherContextFromRaw(const QString& raw);

QString weekdayIT(const QDateTime& now, const QTimeZone& calendar);
bool isMonday(const QDateTime& now, const QTimeZone& calendar);
bool isFriday(const QDateTime& now, const QTimeZone& calendar);
bool isWeekend(const QDateTime& now, const QTimeZone& calendar);

// Meteorological seasons; only a latitude strictly below zero flips the hemisphere.
Season season(const QDateTime& now, const QTimeZone& calendar, std::optional<double> latitude = std::nullopt);
bool isSeasonChangeDay(const QDateTime& now, const QTimeZone& calendar);

// Whole years since birth, on the anniversary only (and at least one).
std::optional<int> birthdayYearsCompleted(const QDateTime& bornAt, const QDateTime& now, const QTimeZone& calendar);
QString italianYearsPhrase(int years);
QString italianYearsPhraseCapitalized(int years);

// The title of today's holiday: an all-day event, preferring a holiday calendar's.
std::optional<QString> holidayTitle(const std::vector<CalendarDayEvent>& events);

// Sunrise and sunset with the NOAA formulas; both absent on a polar day or night.
SolarTimes solarTimes(double latitude, double longitude, const QDateTime& day, const QTimeZone& calendar);
// Whether `target` lies within `minutes` of `now` (inclusive); never for an absent target.
bool isWithin(int minutes, const std::optional<QDateTime>& target, const QDateTime& now);

std::optional<WeatherContext> weatherContext(int code, double temperatureC);
QString weatherDescriptionIT(int code);

}  // namespace RealWorldContext
