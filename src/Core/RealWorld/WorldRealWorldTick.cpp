// The pet's unprompted remarks on the world outside the screen: its birthday, the battery, a
// holiday, the weather, the seasons, the week's rhythm, the sun and the small hours. One pass a
// minute of frames, one remark at most, each kind at most once a day.
#include <cmath>

#include <QLocale>
#include <QTimeZone>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Core/RealWorld/WorldRealWorld.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Platform/UserIdle.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/ItalianHolidays.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/RealWorldContext.h"
#include "Storage/TarbikMDStore.h"

namespace {

using RealWorldContext::WeatherContext;

// The user counts as present below this many seconds without input.
constexpr double kRealWorldActiveSeconds = 180;

bool realWorldPetFree(const World& w) {
    return (w.pet.state.isIdle() || w.pet.state == PetState::walk) && !w.pet.bubble && w.pet.bubbleQueue.empty() &&
           !w.services().voice->isBusy() && w.pet.pendingFiles.empty();
}

bool realWorldResolvedToday(const World& w, const QString& key, const QDateTime& now, const QTimeZone& cal) {
    const auto it = w.realWorld.realWorldResolvedToday.find(key);
    return it != w.realWorld.realWorldResolvedToday.end() &&
           it->second.toTimeZone(cal).date() == now.toTimeZone(cal).date();
}

bool realWorldUserActive() {
    const std::optional<double> idle = UserIdle::seconds();
    return idle && *idle < kRealWorldActiveSeconds;
}

QStringList realWorldFilled(const QStringList& pool, const QString& placeholder, const QString& value) {
    QStringList out;
    out.reserve(pool.size());
    for (QString line : pool) out << line.replace(placeholder, value);
    return out;
}

QString realWorldItalianDate(const QDateTime& now, const QTimeZone& cal) {
    return QLocale(QLocale::Italian, QLocale::Italy).toString(now.toTimeZone(cal), QStringLiteral("d MMMM yyyy"));
}

void writeRealWorldDiaryEntry(World& w, const QString& line) {
    const std::optional<QString> updated = TarbikMDStore::addSpecialMoment(line, w.tarbikMD, 16);
    if (!updated) return;
    TarbikMDStore::save(*updated, w.clock());
    w.tarbikMD = *updated;
    w.pet.stats.tarbikMDUpdates += 1;
    w.statsDirty = true;
}

std::optional<std::pair<WeatherContext, WeatherSnapshot>> currentWeather(const World& w, const QDateTime& now) {
    const auto place = PetLocation::current(w.defaults());
    if (!place) return std::nullopt;
    const auto snapshot = AmbientWeatherService::shared().usableSnapshot(*place, now);
    if (!snapshot) return std::nullopt;
    const auto context = RealWorldContext::weatherContext(snapshot->weatherCode, snapshot->temperatureC);
    if (!context) return std::nullopt;
    return std::make_pair(*context, *snapshot);
}

bool fireWeather(World& w, std::initializer_list<WeatherContext> allowed, const QDateTime& now, const QTimeZone& cal) {
    const auto weather = currentWeather(w, now);
    if (!weather || std::find(allowed.begin(), allowed.end(), weather->first) == allowed.end()) return false;
    const QString key = RealWorldContext::weatherContextRawValue(weather->first);
    if (realWorldResolvedToday(w, key, now, cal)) return false;
    const QStringList* pool = nullptr;
    switch (weather->first) {
    case WeatherContext::thunderstorm: pool = &CannedPool::realWorldWeatherThunderstormLines; break;
    case WeatherContext::snow: pool = &CannedPool::realWorldWeatherSnowLines; break;
    case WeatherContext::rain: pool = &CannedPool::realWorldWeatherRainLines; break;
    case WeatherContext::hot: pool = &CannedPool::realWorldWeatherHotLines; break;
    case WeatherContext::cold: pool = &CannedPool::realWorldWeatherColdLines; break;
    }
    const QString temp = QString::number(qint64(std::trunc(weather->second.temperatureC)));
    return WorldRealWorld::realWorldRollAndFire(w, key, realWorldFilled(*pool, QStringLiteral("{temp}"), temp), now, 6.0);
}

bool trySolarMoment(World& w, const QString& key, bool sunrise, const QStringList& pool, const QDateTime& now,
                    const QTimeZone& cal) {
    if (realWorldResolvedToday(w, key, now, cal)) return false;
    const auto place = PetLocation::current(w.defaults());
    if (!place) return false;
    const auto times = RealWorldContext::solarTimes(place->latitude, place->longitude, now, cal);
    const auto target = sunrise ? times.sunrise : times.sunset;
    if (!target || std::abs(double(now.secsTo(*target))) > 1200) return false;
    if (sunrise && !realWorldUserActive()) return false;
    return WorldRealWorld::realWorldRollAndFire(w, key, pool, now, 6.0);
}

bool tryPlainMoment(World& w, const QString& key, bool condition, const QStringList& pool, const QDateTime& now,
                    const QTimeZone& cal, double seconds) {
    if (realWorldResolvedToday(w, key, now, cal) || !condition) return false;
    return WorldRealWorld::realWorldRollAndFire(w, key, pool, now, seconds);
}

bool tryRealWorldBirthday(World& w, const QDateTime& now, const QTimeZone& cal) {
    const QString key = QStringLiteral("birthday");
    if (realWorldResolvedToday(w, key, now, cal)) return false;
    const auto years = RealWorldContext::birthdayYearsCompleted(w.pet.stats.bornAt, now, cal);
    if (!years) return false;
    writeRealWorldDiaryEntry(w, QStringLiteral("🎂 Oggi, ") + realWorldItalianDate(now, cal) + QStringLiteral(", ho compiuto ") +
                                    RealWorldContext::italianYearsPhrase(*years) + QLatin1Char('.'));
    return WorldRealWorld::realWorldRollAndFire(w, key, WorldRealWorld::birthdayLines(*years), now, 8.0);
}

bool tryRealWorldBatteryLow(World& w, const QDateTime& now, const QTimeZone& cal) {
    const QString key = QStringLiteral("batteryLow");
    if (realWorldResolvedToday(w, key, now, cal)) return false;
    const SystemMonitor* mon = w.services().sysMon.get();
    if (!mon || !mon->batteryPercent || mon->isPlugged || !(*mon->batteryPercent < 10)) return false;
    const QString pct = QString::number(qint64(std::trunc(*mon->batteryPercent)));
    if (!WorldRealWorld::realWorldRollAndFire(w, key, realWorldFilled(CannedPool::realWorldBatteryLowLines,
                                                                       QStringLiteral("{pct}"), pct),
                                              now, 5.5))
        return false;
    w.realWorld.realWorldBatteryWarnedDay = now;
    return true;
}

bool tryRealWorldBatteryChargedAfterWarn(World& w, const QDateTime& now, const QTimeZone& cal) {
    const SystemMonitor* mon = w.services().sysMon.get();
    const auto& warned = w.realWorld.realWorldBatteryWarnedDay;
    const bool condition = warned && warned->toTimeZone(cal).date() == now.toTimeZone(cal).date() && mon && mon->isPlugged;
    return tryPlainMoment(w, QStringLiteral("batteryChargedAfterWarn"), condition, CannedPool::realWorldBatteryChargedLines,
                          now, cal, 5.5);
}

bool tryRealWorldHoliday(World& w, const QDateTime& now, const QTimeZone& cal) {
    const QString key = QStringLiteral("holiday");
    if (realWorldResolvedToday(w, key, now, cal)) return false;
    CalendarService& calendar = CalendarService::shared();
    if (calendar.authorizationStatus() != CalendarService::Authorization::fullAccess) return false;
    const QDate today = now.toTimeZone(cal).date();
    const QDateTime dayStart(today, QTime(0, 0), cal);
    std::vector<RealWorldContext::CalendarDayEvent> day;
    // Only an all-day event can name the day: a crowded day's timed events are never copied here.
    for (const CalendarEvent& e : calendar.allDayEvents(dayStart, dayStart.addDays(1).addSecs(-1)))
        day.push_back({e.title.value_or(QString()), e.isAllDay,
                       e.calendarTitle.isEmpty() ? std::nullopt : std::optional<QString>(e.calendarTitle)});
    // The desktop subscribes to no holiday calendar: the built-in one stands in for it, after the
    // user's own (a holiday calendar they sync comes first).
    if (const auto builtIn = ItalianHolidays::titleOn(today)) day.push_back({*builtIn, true, ItalianHolidays::calendarTitle});
    const auto title = RealWorldContext::holidayTitle(day);
    if (!title) return false;
    return WorldRealWorld::realWorldRollAndFire(w, key, CannedPool::realWorldHolidayLines(*title), now, 6.5);
}

bool tryRealWorldSeasonChange(World& w, const QDateTime& now, const QTimeZone& cal) {
    const QString key = QStringLiteral("seasonChange");
    if (realWorldResolvedToday(w, key, now, cal) || !RealWorldContext::isSeasonChangeDay(now, cal)) return false;
    const auto place = PetLocation::current(w.defaults());
    const auto season =
        RealWorldContext::season(now, cal, place ? std::optional<double>(place->latitude) : std::nullopt);
    writeRealWorldDiaryEntry(w, QStringLiteral("🍂 Il ") + realWorldItalianDate(now, cal) + QLatin1Char(' ') +
                                    RealWorldContext::italianStartedPhrase(season) + QLatin1Char('.'));
    const QStringList* pool = &CannedPool::realWorldSeasonChangeWinter;
    switch (season) {
    case RealWorldContext::Season::winter: pool = &CannedPool::realWorldSeasonChangeWinter; break;
    case RealWorldContext::Season::spring: pool = &CannedPool::realWorldSeasonChangeSpring; break;
    case RealWorldContext::Season::summer: pool = &CannedPool::realWorldSeasonChangeSummer; break;
    case RealWorldContext::Season::autumn: pool = &CannedPool::realWorldSeasonChangeAutumn; break;
    }
    return WorldRealWorld::realWorldRollAndFire(w, key, *pool, now, 6.0);
}

}  // namespace

namespace WorldRealWorld {

QStringList birthdayLines(int years) {
    return realWorldFilled(realWorldFilled(CannedPool::realWorldBirthdayLines, QStringLiteral("{Years}"),
                                           RealWorldContext::italianYearsPhraseCapitalized(years)),
                           QStringLiteral("{years}"), RealWorldContext::italianYearsPhrase(years));
}

bool realWorldRollAndFire(World& w, const QString& key, const QStringList& pool, const QDateTime& now, double duration) {
    w.realWorld.realWorldResolvedToday[key] = now;
    if (w.random().nextDouble() > w.personality.talkativeness) return false;
    if (pool.isEmpty()) return false;
    QStringList candidates = pool;
    if (const auto last = w.realWorld.realWorldLastLine.find(key); last != w.realWorld.realWorldLastLine.end()) {
        candidates.removeAll(last->second);
        if (candidates.isEmpty()) candidates = pool;
    }
    const QString line = w.random().pick(candidates);
    w.realWorld.realWorldLastLine[key] = line;
    w.pet.showBubble(line, duration, true);
    if (w.services().voice->maySpeak()) w.services().voice->speakInternal(line);
    w.services().eventLog->event(QStringLiteral("real-world-") + key, line);
    return true;
}

void handleSystemThemeChange(World& w, bool dark) {
    if (!w.personality.spontaneousEnabled || !dark) return;
    const QDateTime now = w.clock().wallNow();
    const QTimeZone cal = QTimeZone::systemTimeZone();
    if (FallbackBrain::daypart(now.toTimeZone(cal)) != QStringLiteral("sera")) return;
    const QString key = QStringLiteral("darkModeEvening");
    if (realWorldResolvedToday(w, key, now, cal) || !realWorldPetFree(w)) return;
    realWorldRollAndFire(w, key, CannedPool::realWorldDarkModeEveningLines, now, 5.5);
}

}  // namespace WorldRealWorld

void World::updateRealWorldAwareness(double dt) {
    if (!personality.spontaneousEnabled) return;
    realWorld.realWorldCheckAccum += dt;
    if (realWorld.realWorldCheckAccum < 60) return;
    realWorld.realWorldCheckAccum = 0;
    const QDateTime now = clock().wallNow();
    AmbientWeatherService::shared().refreshIfNeeded(now);
    if (!realWorldPetFree(*this)) return;

    const QTimeZone cal = QTimeZone::systemTimeZone();
    const QDateTime local = now.toTimeZone(cal);
    const int weekday = local.date().dayOfWeek();  // 1 Monday … 7 Sunday
    const QString daypart = FallbackBrain::daypart(local);
    World& w = *this;
    if (tryRealWorldBirthday(w, now, cal)) return;
    if (tryRealWorldBatteryLow(w, now, cal)) return;
    if (tryRealWorldBatteryChargedAfterWarn(w, now, cal)) return;
    if (tryRealWorldHoliday(w, now, cal)) return;
    if (fireWeather(w, {WeatherContext::thunderstorm, WeatherContext::snow}, now, cal)) return;
    if (tryRealWorldSeasonChange(w, now, cal)) return;
    if (fireWeather(w, {WeatherContext::rain}, now, cal)) return;
    if (fireWeather(w, {WeatherContext::hot, WeatherContext::cold}, now, cal)) return;
    if (tryPlainMoment(w, QStringLiteral("mondayMorning"), weekday == 1 && daypart == QStringLiteral("mattina"),
                       CannedPool::realWorldMondayMorningLines, now, cal, 5.5))
        return;
    if (tryPlainMoment(w, QStringLiteral("fridayEvening"), weekday == 5 && daypart == QStringLiteral("sera"),
                       CannedPool::realWorldFridayEveningLines, now, cal, 5.5))
        return;
    if (trySolarMoment(w, QStringLiteral("sunset"), false, CannedPool::realWorldSunsetLines, now, cal)) return;
    if (trySolarMoment(w, QStringLiteral("sunrise"), true, CannedPool::realWorldSunriseLines, now, cal)) return;
    if (tryPlainMoment(w, QStringLiteral("deepNight"), local.time().hour() <= 4 && realWorldUserActive(),
                       CannedPool::realWorldDeepNightLines, now, cal, 5.5))
        return;
    tryPlainMoment(w, QStringLiteral("weekend"), weekday >= 6, CannedPool::realWorldWeekendLines, now, cal, 5.5);
}
