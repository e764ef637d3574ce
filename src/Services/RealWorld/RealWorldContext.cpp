#include "Services/RealWorld/RealWorldContext.h"

#include <cmath>

namespace RealWorldContext {

namespace {

constexpr double rwcPi = 3.141592653589793;
double rwcRad(double deg) { return deg * rwcPi / 180.0; }
double rwcDeg(double rad) { return rad * 180.0 / rwcPi; }

QDateTime rwcLocal(const QDateTime& instant, const QTimeZone& calendar) { return instant.toTimeZone(calendar); }

// 1 = Sunday … 7 = Saturday, as the weekday names are numbered.
int rwcWeekday(const QDateTime& now, const QTimeZone& calendar) {
    const int iso = rwcLocal(now, calendar).date().dayOfWeek();  // 1 = Monday … 7 = Sunday
    return iso == 7 ? 1 : iso + 1;
}

}  // namespace

QString seasonRawValue(Season s) {
    switch (s) {
        case Season::winter: return QStringLiteral("winter");
        case Season::spring: return QStringLiteral("spring");
        case Season::summer: return QStringLiteral("summer");
        case Season::autumn: return QStringLiteral("autumn");
    }
    return {};
}

std::optional<Season> seasonFromRaw(const QString& raw) {
    for (Season s : {Season::winter, Season::spring, Season::summer, Season::autumn})
        if (seasonRawValue(s) == raw) return s;
    return std::nullopt;
}

QString italianStartedPhrase(Season s) {
    switch (s) {
        case Season::winter: return QStringLiteral("è iniziato l'inverno");
        case Season::spring: return QStringLiteral("è iniziata la primavera");
        case Season::summer: return QStringLiteral("è iniziata l'estate");
        case Season::autumn: return QStringLiteral("è iniziato l'autunno");
    }
    return {};
}

QString seasonWordIT(Season s) {
    switch (s) {
        case Season::winter: return QStringLiteral("inverno");
        case Season::spring: return QStringLiteral("primavera");
        case Season::summer: return QStringLiteral("estate");
        case Season::autumn: return QStringLiteral("autunno");
    }
    return {};
}

QString weatherContextRawValue(WeatherContext c) {
    switch (c) {
        case WeatherContext::thunderstorm: return QStringLiteral("weatherThunderstorm");
        case WeatherContext::snow: return QStringLiteral("weatherSnow");
        case WeatherContext::rain: return QStringLiteral("weatherRain");
        case WeatherContext::hot: return QStringLiteral("weatherHot");
        case WeatherContext::cold: return QStringLiteral("weatherCold");
    }
    return {};
}

std::optional<WeatherContext> weatherContextFromRaw(const QString& raw) {
    for (WeatherContext c : {WeatherContext::thunderstorm, WeatherContext::snow, WeatherContext::rain,
                             WeatherContext::hot, WeatherContext::cold})
        if (weatherContextRawValue(c) == raw) return c;
    return std::nullopt;
}

QString weekdayIT(const QDateTime& now, const QTimeZone& calendar) {
    switch (rwcWeekday(now, calendar)) {
        case 1: return QStringLiteral("domenica");
        case 2: return QStringLiteral("lunedì");
        case 3: return QStringLiteral("martedì");
        case 4: return QStringLiteral("mercoledì");
        case 5: return QStringLiteral("giovedì");
        case 6: return QStringLiteral("venerdì");
        default: return QStringLiteral("sabato");
    }
}

bool isMonday(const QDateTime& now, const QTimeZone& calendar) { return rwcWeekday(now, calendar) == 2; }
bool isFriday(const QDateTime& now, const QTimeZone& calendar) { return rwcWeekday(now, calendar) == 6; }
bool isWeekend(const QDateTime& now, const QTimeZone& calendar) {
    const int w = rwcWeekday(now, calendar);
    return w == 7 || w == 1;
}

Season season(const QDateTime& now, const QTimeZone& calendar, std::optional<double> latitude) {
    int month = rwcLocal(now, calendar).date().month();
    if (latitude && *latitude < 0) month = ((month + 5) % 12) + 1;  // NaN compares false: northern
    switch (month) {
        case 12: case 1: case 2: return Season::winter;
        case 3: case 4: case 5: return Season::spring;
        case 6: case 7: case 8: return Season::summer;
        default: return Season::autumn;
    }
}

bool isSeasonChangeDay(const QDateTime& now, const QTimeZone& calendar) {
    const QDate d = rwcLocal(now, calendar).date();
    return d.day() == 1 && (d.month() == 3 || d.month() == 6 || d.month() == 9 || d.month() == 12);
}

std::optional<int> birthdayYearsCompleted(const QDateTime& bornAt, const QDateTime& now, const QTimeZone& calendar) {
    const QDate born = rwcLocal(bornAt, calendar).date();
    const QDate today = rwcLocal(now, calendar).date();
    if (!born.isValid() || !today.isValid()) return std::nullopt;
    if (born.month() != today.month() || born.day() != today.day()) return std::nullopt;
    const int years = today.year() - born.year();
    if (years < 1) return std::nullopt;
    return years;
}

QString italianYearsPhrase(int n) {
    static const char* const words[] = {"due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove", "dieci",
                                        "undici", "dodici", "tredici", "quattordici", "quindici", "sedici",
                                        "diciassette", "diciotto", "diciannove", "venti"};
    if (n == 1) return QStringLiteral("un anno");
    if (n >= 2 && n <= 20) return QString::fromUtf8(words[n - 2]) + QStringLiteral(" anni");
    return QString::number(n) + QStringLiteral(" anni");
}

QString italianYearsPhraseCapitalized(int n) {
    QString s = italianYearsPhrase(n);
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

std::optional<QString> holidayTitle(const std::vector<CalendarDayEvent>& events) {
    const CalendarDayEvent* chosen = nullptr;
    const CalendarDayEvent* firstAllDay = nullptr;
    for (const auto& e : events) {
        if (!e.isAllDay) continue;
        if (!firstAllDay) firstAllDay = &e;
        if (!e.calendarTitle) continue;
        const QString cal = e.calendarTitle->toLower();
        if (cal.contains(QStringLiteral("festiv")) || cal.contains(QStringLiteral("holiday"))) {
            chosen = &e;
            break;
        }
    }
    if (!chosen) chosen = firstAllDay;
    if (!chosen) return std::nullopt;
    const QString title = chosen->title.trimmed();
    if (title.isEmpty()) return std::nullopt;
    return title;
}

SolarTimes solarTimes(double latitude, double longitude, const QDateTime& day, const QTimeZone& calendar) {
    const QDate date = rwcLocal(day, calendar).date();
    if (!date.isValid()) return {};
    const QDateTime midnight = date.startOfDay(calendar);
    if (!midnight.isValid()) return {};
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return {};

    const double tz = calendar.offsetFromUtc(day) / 60.0;
    int Y = date.year(), M = date.month();
    if (M <= 2) {
        Y -= 1;
        M += 12;
    }
    const double A = std::floor(Y / 100.0);
    const double B = 2 - A + std::floor(A * 0.25);
    const double JD = std::floor(365.25 * (Y + 4716)) + std::floor(30.6001 * (M + 1)) + date.day() + B - 1524.5;
    const double T = (JD + 0.5 - tz / 1440.0 - 2451545.0) / 36525.0;

    const double L0 = std::fmod(280.46646 + T * (36000.76983 + 0.0003032 * T), 360.0);
    const double Mn = 357.52911 + T * (35999.05029 - 0.0001537 * T);
    const double C = std::sin(rwcRad(Mn)) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
                     std::sin(rwcRad(2 * Mn)) * (0.019993 - 0.000101 * T) + std::sin(rwcRad(3 * Mn)) * 0.000289;
    const double omega = 125.04 - 1934.136 * T;
    const double lambda = L0 + C - 0.00569 - 0.00478 * std::sin(rwcRad(omega));
    const double eps0 = 23 + (26 + (21.448 - T * (46.815 + T * (0.00059 - 0.001813 * T))) / 60) / 60;
    const double eps = eps0 + 0.00256 * std::cos(rwcRad(omega));
    const double delta = rwcDeg(std::asin(std::sin(rwcRad(eps)) * std::sin(rwcRad(lambda))));

    const double phi = rwcRad(latitude);
    const double h = -0.01453808050249674 / (std::cos(phi) * std::cos(rwcRad(delta))) -
                     std::tan(phi) * std::tan(rwcRad(delta));
    if (std::isnan(h) || std::fabs(h) > 1) return {};

    const double e = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
    const double ty = std::tan(rwcRad(eps / 2));
    const double y = ty * ty;
    const double l0 = rwcRad(L0), m = rwcRad(Mn);
    const double eqT = 4 * rwcDeg(y * std::sin(2 * l0) - 2 * e * std::sin(m) +
                                  4 * e * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0) -
                                  1.25 * e * e * std::sin(2 * m));
    // Solar noon in minutes after midnight UTC of the date. Anchoring on UTC rather than on local
    // midnight keeps the day on which the clocks change right: local midnight then has the other offset.
    const double noonUtc = 720 - 4 * longitude - eqT;
    const double half = 4 * rwcDeg(std::acos(h));
    const QDateTime utcMidnight(date, QTime(0, 0), QTimeZone::utc());
    SolarTimes out;
    out.sunrise = utcMidnight.addMSecs(qint64(std::llround((noonUtc - half) * 60000.0))).toTimeZone(calendar);
    out.sunset = utcMidnight.addMSecs(qint64(std::llround((noonUtc + half) * 60000.0))).toTimeZone(calendar);
    return out;
}

bool isWithin(int minutes, const std::optional<QDateTime>& target, const QDateTime& now) {
    if (!target || !target->isValid() || !now.isValid()) return false;
    return std::llabs(target->msecsTo(now)) <= qint64(minutes) * 60000;
}

std::optional<WeatherContext> weatherContext(int code, double temperatureC) {
    if (code >= 95 && code <= 99) return WeatherContext::thunderstorm;
    if ((code >= 71 && code <= 77) || code == 85 || code == 86) return WeatherContext::snow;
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82)) return WeatherContext::rain;
    if (temperatureC >= 33.0) return WeatherContext::hot;
    if (temperatureC <= 3.0) return WeatherContext::cold;
    return std::nullopt;
}

QString weatherDescriptionIT(int code) {
    switch (code) {
        case 0: return QStringLiteral("sereno");
        case 1: return QStringLiteral("poco nuvoloso");
        case 2: return QStringLiteral("parzialmente nuvoloso");
        case 3: return QStringLiteral("coperto");
        case 45: case 48: return QStringLiteral("nebbia");
        case 51: case 53: case 55: return QStringLiteral("pioviggine");
        case 56: case 57: return QStringLiteral("pioviggine gelata");
        case 61: case 63: case 65: return QStringLiteral("pioggia");
        case 66: case 67: return QStringLiteral("pioggia gelata");
        case 71: case 73: case 75: return QStringLiteral("neve");
        case 77: return QStringLiteral("granuli di neve");
        case 80: case 81: case 82: return QStringLiteral("rovesci di pioggia");
        case 85: case 86: return QStringLiteral("rovesci di neve");
        case 95: return QStringLiteral("temporale");
        case 96: case 99: return QStringLiteral("temporale con grandine");
        default: return QStringLiteral("tempo incerto");
    }
}

}  // namespace RealWorldContext
