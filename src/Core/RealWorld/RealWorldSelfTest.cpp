#include "Core/RealWorld/RealWorldSelfTest.h"

#include "Core/RealWorld/BrainPackSelfTest.h"

#include <cmath>
#include <cstdio>

#include <QTimeZone>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/ZeroBrain/RiveBrain.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"
#include "Platform/PrivateHome.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/LocationContext.h"
#include "Services/RealWorld/OpenMeteo.h"
#include "Services/RealWorld/RealWorldContext.h"
#include "Storage/TarbikMDStore.h"

namespace {

using namespace RealWorldContext;

int rwFailures = 0;

void rwPrint(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

void check(const QString& label, const QString& got, const QString& want) {
    if (got == want) {
        rwPrint(QStringLiteral("  OK   ") + label + QStringLiteral(": ") + got);
        return;
    }
    rwPrint(QStringLiteral("  FAIL ") + label + QStringLiteral(": got ") + got + QStringLiteral(", want ") + want);
    ++rwFailures;
}

QString rwBool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
void checkBool(const QString& label, bool got, bool want) { check(label, rwBool(got), rwBool(want)); }

// A line printed without a check function: counts as a failure when it says so.
void rwVerdictLine(bool ok, const QString& rest, bool narrowPrefix = false) {
    if (narrowPrefix) rwPrint(QStringLiteral("  ") + (ok ? QStringLiteral("OK  ") : QStringLiteral("FAIL")) + QLatin1Char(' ') + rest);
    else rwPrint((ok ? QStringLiteral("  OK   ") : QStringLiteral("  FAIL ")) + rest);
    if (!ok) ++rwFailures;
}

void checkIntent(const QString& message, const std::optional<QString>& want) {
    const auto found = IntentRegistry::shared().match(message);
    check(QStringLiteral("intent(\"") + message + QStringLiteral("\")"),
          found ? found->intent.id : QStringLiteral("(nessuno)"), want.value_or(QStringLiteral("(nessuno)")));
}

void checkNotIntent(const QString& message, const QString& id, const QString& rest) {
    const auto found = IntentRegistry::shared().match(message);
    checkBool(QLatin1Char('"') + message + QLatin1Char('"') + rest, found && found->intent.id == id, false);
}

QString contextName(const std::optional<WeatherContext>& c) {
    return c ? weatherContextRawValue(*c) : QStringLiteral("nessuno");
}

void checkWeather(const QString& label, int code, double temp, const std::optional<WeatherContext>& want) {
    check(label, contextName(weatherContext(code, temp)), contextName(want));
}

QString rwMinutes(int m) { return QString::asprintf("%02d:%02d", m / 60, m % 60); }

std::optional<int> minutesAfterMidnight(const std::optional<QDateTime>& t, const QTimeZone& tz) {
    if (!t) return std::nullopt;
    const QTime local = t->toTimeZone(tz).time();
    return local.hour() * 60 + local.minute();
}

void checkSolar(const QString& name, double lat, double lon, const char* tzId, int y, int m, int d,
                std::optional<int> sunrise, std::optional<int> sunset, int tolerance) {
    const QTimeZone tz(tzId);
    const QDateTime noon(QDate(y, m, d), QTime(12, 0), tz);
    const SolarTimes times = solarTimes(lat, lon, noon, tz);
    const auto one = [&](const QString& word, std::optional<int> got, std::optional<int> want) {
        if (!got && !want) {
            rwPrint(QStringLiteral("  OK   ") + name + QLatin1Char(' ') + word +
                    QStringLiteral(": — (sole sempre sopra/sotto l'orizzonte)"));
            return;
        }
        const QString tol = QStringLiteral(" ±") + QString::number(tolerance) + QStringLiteral("min");
        if (got && want && std::abs(*got - *want) <= tolerance) {
            rwPrint(QStringLiteral("  OK   ") + name + QLatin1Char(' ') + word + QStringLiteral(": ") + rwMinutes(*got) +
                    QStringLiteral(" (atteso ") + rwMinutes(*want) + tol + QLatin1Char(')'));
            return;
        }
        rwPrint(QStringLiteral("  FAIL ") + name + QLatin1Char(' ') + word + QStringLiteral(": ") +
                (got ? rwMinutes(*got) : QStringLiteral("—")) + QStringLiteral(", atteso ") +
                (want ? rwMinutes(*want) : QStringLiteral("—")) + tol);
        ++rwFailures;
    };
    one(QStringLiteral("alba"), minutesAfterMidnight(times.sunrise, tz), sunrise);
    one(QStringLiteral("tramonto"), minutesAfterMidnight(times.sunset, tz), sunset);
}

QString seasonIT(Season s) { return seasonWordIT(s); }

bool rwSamePool(const QStringList& a, const QStringList& b) { return a == b; }

void sectionsOneToSeven(const QTimeZone& cal) {
    const auto at = [&](int y, int m, int d, int h = 10, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), cal); };

    check(QStringLiteral("weekdayIT(2026-01-05)"), weekdayIT(at(2026, 1, 5), cal), QStringLiteral("lunedì"));
    checkBool(QStringLiteral("isMonday(2026-01-05)"), isMonday(at(2026, 1, 5), cal), true);
    checkBool(QStringLiteral("isWeekend(2026-01-05)"), isWeekend(at(2026, 1, 5), cal), false);
    check(QStringLiteral("weekdayIT(2026-01-09)"), weekdayIT(at(2026, 1, 9), cal), QStringLiteral("venerdì"));
    checkBool(QStringLiteral("isFriday(2026-01-09)"), isFriday(at(2026, 1, 9), cal), true);
    checkBool(QStringLiteral("isWeekend(2026-01-10 sab)"), isWeekend(at(2026, 1, 10), cal), true);
    checkBool(QStringLiteral("isWeekend(2026-01-11 dom)"), isWeekend(at(2026, 1, 11), cal), true);
    check(QStringLiteral("weekdayIT(2026-01-11)"), weekdayIT(at(2026, 1, 11), cal), QStringLiteral("domenica"));
    check(QStringLiteral("season(2026-02-15)"), seasonIT(season(at(2026, 2, 15), cal)), QStringLiteral("inverno"));
    check(QStringLiteral("season(2026-03-01)"), seasonIT(season(at(2026, 3, 1), cal)), QStringLiteral("primavera"));
    checkBool(QStringLiteral("isSeasonChangeDay(2026-03-01)"), isSeasonChangeDay(at(2026, 3, 1), cal), true);
    checkBool(QStringLiteral("isSeasonChangeDay(2026-03-02)"), isSeasonChangeDay(at(2026, 3, 2), cal), false);
    check(QStringLiteral("season(2026-06-01)"), seasonIT(season(at(2026, 6, 1), cal)), QStringLiteral("estate"));
    check(QStringLiteral("season(2026-09-01)"), seasonIT(season(at(2026, 9, 1), cal)), QStringLiteral("autunno"));
    check(QStringLiteral("season(2026-12-01)"), seasonIT(season(at(2026, 12, 1), cal)), QStringLiteral("inverno"));
    checkBool(QStringLiteral("isSeasonChangeDay(2026-07-04, no)"), isSeasonChangeDay(at(2026, 7, 4), cal), false);
    const std::pair<int, const char*> dayparts[] = {{2, "notte"}, {10, "mattina"}, {15, "pomeriggio"}, {20, "sera"}};
    for (const auto& [hour, want] : dayparts) {
        const QDateTime local(QDate(2026, 1, 5), QTime(hour, 0), Qt::LocalTime);
        check(QStringLiteral("daypart(h=%1, %2)").arg(hour).arg(QString::fromUtf8(want)), FallbackBrain::daypart(local),
              QString::fromUtf8(want));
    }

    rwPrint(QStringLiteral("--- CannedPool 'Mondo reale' — conteggio righe ---"));
    const std::pair<const char*, const QStringList*> pools[] = {
        {"realWorldMondayMorningLines", &CannedPool::realWorldMondayMorningLines},
        {"realWorldFridayEveningLines", &CannedPool::realWorldFridayEveningLines},
        {"realWorldWeekendLines", &CannedPool::realWorldWeekendLines},
        {"realWorldDeepNightLines", &CannedPool::realWorldDeepNightLines},
        {"realWorldBatteryLowLines", &CannedPool::realWorldBatteryLowLines},
        {"realWorldBatteryChargedLines", &CannedPool::realWorldBatteryChargedLines},
        {"realWorldDarkModeEveningLines", &CannedPool::realWorldDarkModeEveningLines},
        {"realWorldBirthdayLines", &CannedPool::realWorldBirthdayLines},
        {"realWorldHolidayGenericLines", &CannedPool::realWorldHolidayGenericLines}};
    for (const auto& [name, pool] : pools)
        rwVerdictLine(pool->size() >= 5 && pool->size() <= 8,
                      QString::fromUtf8(name) + QStringLiteral(": ") + QString::number(pool->size()) + QStringLiteral(" righe"));
    const std::pair<Season, const QStringList*> seasonPools[] = {{Season::winter, &CannedPool::realWorldSeasonChangeWinter},
                                                                 {Season::spring, &CannedPool::realWorldSeasonChangeSpring},
                                                                 {Season::summer, &CannedPool::realWorldSeasonChangeSummer},
                                                                 {Season::autumn, &CannedPool::realWorldSeasonChangeAutumn}};
    for (const auto& [s, pool] : seasonPools)
        rwVerdictLine(pool->size() == 2, QStringLiteral("realWorldSeasonChangeLines(") + seasonIT(s) + QStringLiteral("): ") +
                                             QString::number(pool->size()) + QStringLiteral(" righe"),
                      true);
    const std::pair<const char*, const QStringList*> holidayPools[] = {
        {"realWorldHolidayChristmasLines", &CannedPool::realWorldHolidayChristmasLines},
        {"realWorldHolidayNewYearLines", &CannedPool::realWorldHolidayNewYearLines},
        {"realWorldHolidayValentineLines", &CannedPool::realWorldHolidayValentineLines},
        {"realWorldHolidayHalloweenLines", &CannedPool::realWorldHolidayHalloweenLines},
        {"realWorldHolidayFerragostoLines", &CannedPool::realWorldHolidayFerragostoLines}};
    for (const auto& [name, pool] : holidayPools)
        rwVerdictLine(pool->size() >= 2 && pool->size() <= 3,
                      QString::fromUtf8(name) + QStringLiteral(": ") + QString::number(pool->size()) + QStringLiteral(" righe"));
    const auto anyContains = [](const QStringList& pool, std::initializer_list<const char*> needles) {
        for (const QString& l : pool)
            for (const char* n : needles)
                if (l.contains(QString::fromUtf8(n))) return true;
        return false;
    };
    rwVerdictLine(anyContains(CannedPool::realWorldBatteryLowLines, {"{pct}"}),
                  QStringLiteral("realWorldBatteryLowLines contiene almeno un {pct}"), true);
    rwVerdictLine(anyContains(CannedPool::realWorldBirthdayLines, {"{years}", "{Years}"}),
                  QStringLiteral("realWorldBirthdayLines contiene almeno un {years}/{Years}"), true);
    rwVerdictLine(anyContains(CannedPool::realWorldHolidayGenericLines, {"{festa}"}),
                  QStringLiteral("realWorldHolidayGenericLines contiene almeno un {festa}"), true);

    rwPrint(QStringLiteral("--- Compleanno del pet (Wave 2) ---"));
    const auto years = [&](const QDateTime& born, const QDateTime& now) { return birthdayYearsCompleted(born, now, cal); };
    checkBool(QStringLiteral("birthdayYearsCompleted(giorno stesso della nascita) → nil"),
              !years(at(2024, 8, 11), at(2024, 8, 11)).has_value(), true);
    checkBool(QStringLiteral("birthdayYearsCompleted(giorno prima dell'anniversario) → nil"),
              !years(at(2024, 8, 11), at(2025, 8, 10)).has_value(), true);
    checkBool(QStringLiteral("birthdayYearsCompleted(1° anniversario) == 1"), years(at(2024, 8, 11), at(2025, 8, 11)) == 1, true);
    checkBool(QStringLiteral("birthdayYearsCompleted(2° anniversario) == 2"), years(at(2024, 8, 11), at(2026, 8, 11)) == 2, true);
    checkBool(QStringLiteral("birthdayYearsCompleted(nato 15:30, tick 09:00, 2° anniversario) == 2"),
              years(at(2024, 8, 11, 15, 30), at(2026, 8, 11, 9)) == 2, true);
    checkBool(QStringLiteral("birthdayYearsCompleted(nato 15:30, tick 09:00, 1° anniversario) == 1"),
              years(at(2024, 8, 11, 15, 30), at(2025, 8, 11, 9)) == 1, true);
    checkBool(QStringLiteral("birthdayYearsCompleted(data diversa, non anniversario) → nil"),
              !years(at(2024, 8, 11), at(2025, 9, 1)).has_value(), true);
    check(QStringLiteral("italianYearsPhrase(1)"), italianYearsPhrase(1), QStringLiteral("un anno"));
    check(QStringLiteral("italianYearsPhrase(2)"), italianYearsPhrase(2), QStringLiteral("due anni"));
    check(QStringLiteral("italianYearsPhrase(10)"), italianYearsPhrase(10), QStringLiteral("dieci anni"));
    check(QStringLiteral("italianYearsPhrase(20)"), italianYearsPhrase(20), QStringLiteral("venti anni"));
    check(QStringLiteral("italianYearsPhrase(21, fallback numerico)"), italianYearsPhrase(21), QStringLiteral("21 anni"));
    check(QStringLiteral("italianYearsPhraseCapitalized(1)"), italianYearsPhraseCapitalized(1), QStringLiteral("Un anno"));
    check(QStringLiteral("italianYearsPhraseCapitalized(2)"), italianYearsPhraseCapitalized(2), QStringLiteral("Due anni"));
    check(QStringLiteral("Season.winter.italianStartedPhrase"), italianStartedPhrase(Season::winter),
          QStringLiteral("è iniziato l'inverno"));
    check(QStringLiteral("Season.spring.italianStartedPhrase"), italianStartedPhrase(Season::spring),
          QStringLiteral("è iniziata la primavera"));
    check(QStringLiteral("Season.summer.italianStartedPhrase"), italianStartedPhrase(Season::summer),
          QStringLiteral("è iniziata l'estate"));
    check(QStringLiteral("Season.autumn.italianStartedPhrase"), italianStartedPhrase(Season::autumn),
          QStringLiteral("è iniziato l'autunno"));

    rwPrint(QStringLiteral("--- Festa da calendario (Wave 2, eventi iniettati) ---"));
    using Ev = CalendarDayEvent;
    const auto title = [](std::vector<Ev> events) { return holidayTitle(events); };
    checkBool(QStringLiteral("holidayTitle([]) → nil"), !title({}).has_value(), true);
    checkBool(QStringLiteral("holidayTitle(solo timed event) → nil"),
              !title({Ev{QStringLiteral("Riunione"), false, std::nullopt}}).has_value(), true);
    checkBool(QStringLiteral("holidayTitle(un solo all-day) == titolo"),
              title({Ev{QStringLiteral("Natale"), true, std::nullopt}}) == QStringLiteral("Natale"), true);
    checkBool(QStringLiteral("holidayTitle(timed + all-day) prende l'all-day"),
              title({Ev{QStringLiteral("Standup"), false, std::nullopt}, Ev{QStringLiteral("Halloween"), true, std::nullopt}}) ==
                  QStringLiteral("Halloween"),
              true);
    checkBool(QStringLiteral("holidayTitle preferisce il calendario Festività"),
              title({Ev{QStringLiteral("Lavoro da casa"), true, QStringLiteral("Lavoro")},
                     Ev{QStringLiteral("Ferragosto"), true, QStringLiteral("Festività IT")}}) == QStringLiteral("Ferragosto"),
              true);
    checkBool(QStringLiteral("holidayTitle senza calendario Festività prende il primo all-day"),
              title({Ev{QStringLiteral("Compleanno di Giulia"), true, std::nullopt},
                     Ev{QStringLiteral("Riunione lavoro"), true, std::nullopt}}) == QStringLiteral("Compleanno di Giulia"),
              true);

    rwPrint(QStringLiteral("--- Dispatch battute festa (Wave 2) ---"));
    checkBool(QStringLiteral("holidayLines('Buon Natale a tutti') == pool Natale"),
              rwSamePool(CannedPool::realWorldHolidayLines(QStringLiteral("Buon Natale a tutti")), CannedPool::realWorldHolidayChristmasLines),
              true);
    checkBool(QStringLiteral("holidayLines('Capodanno') == pool Capodanno/Silvestro"),
              rwSamePool(CannedPool::realWorldHolidayLines(QStringLiteral("Capodanno")), CannedPool::realWorldHolidayNewYearLines), true);
    checkBool(QStringLiteral("holidayLines('San Silvestro') == pool Capodanno/Silvestro"),
              rwSamePool(CannedPool::realWorldHolidayLines(QStringLiteral("San Silvestro")), CannedPool::realWorldHolidayNewYearLines),
              true);
    checkBool(QStringLiteral("holidayLines('San Valentino') == pool Valentino"),
              rwSamePool(CannedPool::realWorldHolidayLines(QStringLiteral("San Valentino")), CannedPool::realWorldHolidayValentineLines),
              true);
    checkBool(QStringLiteral("holidayLines('Halloween') == pool Halloween"),
              rwSamePool(CannedPool::realWorldHolidayLines(QStringLiteral("Halloween")), CannedPool::realWorldHolidayHalloweenLines),
              true);
    checkBool(QStringLiteral("holidayLines('Ferragosto') == pool Ferragosto"),
              rwSamePool(CannedPool::realWorldHolidayLines(QStringLiteral("Ferragosto")), CannedPool::realWorldHolidayFerragostoLines),
              true);
    const QString unknown = QStringLiteral("Giornata mondiale del gatto");
    const QStringList generic = CannedPool::realWorldHolidayLines(unknown);
    checkBool(QStringLiteral("holidayLines(festa sconosciuta) usa il pool generico"), generic.size() == 6, true);
    checkBool(QStringLiteral("holidayLines(festa sconosciuta) sostituisce {festa} col titolo"),
              std::any_of(generic.begin(), generic.end(), [&](const QString& l) { return l.contains(unknown); }), true);
    checkBool(QStringLiteral("holidayLines(festa sconosciuta) non lascia {festa} residuo"),
              std::none_of(generic.begin(), generic.end(), [](const QString& l) { return l.contains(QStringLiteral("{festa}")); }),
              true);

    rwPrint(QStringLiteral("--- Diario 'Momenti speciali' — idempotenza (Wave 2) ---"));
    const QString base = QStringLiteral("# Chi sono\nSono Tarbik.\n");
    const QString moment = QStringLiteral("🎂 Oggi, 11 agosto 2026, ho compiuto un anno.");
    if (const auto first = TarbikMDStore::addSpecialMoment(moment, base, 16)) {
        rwPrint(QStringLiteral("  OK   addSpecialMoment(prima volta) crea la sezione + la riga"));
        checkBool(QStringLiteral("  sezione '# Momenti speciali' creata"), first->contains(QStringLiteral("# Momenti speciali")), true);
        checkBool(QStringLiteral("  riga compleanno presente"), first->contains(moment), true);
        checkBool(QStringLiteral("addSpecialMoment(stessa riga, stesso giorno) → nil (idempotente)"),
                  !TarbikMDStore::addSpecialMoment(moment, *first, 16).has_value(), true);
        if (const auto second =
                TarbikMDStore::addSpecialMoment(QStringLiteral("🎂 Oggi, 11 agosto 2027, ho compiuto due anni."), *first, 16)) {
            checkBool(QStringLiteral("addSpecialMoment(anno diverso) aggiunge una seconda riga"),
                      TarbikMDStore::parseSpecialMoments(*second).size() == 2, true);
        } else {
            rwVerdictLine(false, QStringLiteral("addSpecialMoment(anno diverso) non ha aggiunto nulla"));
        }
    } else {
        rwVerdictLine(false, QStringLiteral("addSpecialMoment(prima volta) non ha scritto nulla"));
    }
    QString capped;
    for (int i = 1; i <= 5; ++i)
        if (const auto next = TarbikMDStore::addSpecialMoment(QStringLiteral("riga ") + QString::number(i), capped, 3)) capped = *next;
    const QStringList kept = TarbikMDStore::parseSpecialMoments(capped);
    checkBool(QStringLiteral("addSpecialMoment cap a maxMoments=3"), kept.size() == 3, true);
    checkBool(QStringLiteral("addSpecialMoment cap tiene le più recenti"),
              kept == QStringList({QStringLiteral("riga 3"), QStringLiteral("riga 4"), QStringLiteral("riga 5")}), true);

    rwPrint(QStringLiteral("--- RiveBrain — condizioni dimostrative tarbik.rive ---"));
    RiveVars vars = {{QStringLiteral("name"), QStringLiteral("Tarbik")},   {QStringLiteral("mood"), QStringLiteral("sereno")},
                     {QStringLiteral("carrots"), QStringLiteral("3")},     {QStringLiteral("carrots_word"), QStringLiteral("carote")},
                     {QStringLiteral("logs"), QStringLiteral("1")},        {QStringLiteral("affinity"), QStringLiteral("0")},
                     {QStringLiteral("skin"), QStringLiteral("nessuna")},  {QStringLiteral("daypart"), QStringLiteral("mattina")},
                     {QStringLiteral("season"), QStringLiteral("inverno")}};
    RiveVars monday = vars;
    monday.insert(QStringLiteral("weekday"), QStringLiteral("lunedì"));
    monday.insert(QStringLiteral("is_weekend"), QStringLiteral("no"));
    if (const auto reply = RiveBrain::shared().reply(QStringLiteral("ciao"), monday))
        rwPrint(QStringLiteral("  OK   <get weekday>==lunedì → \"") + *reply + QLatin1Char('"'));
    else rwVerdictLine(false, QStringLiteral("<get weekday>==lunedì → nessuna risposta (atteso: match saluti)"));
    RiveVars weekend = vars;
    weekend.insert(QStringLiteral("weekday"), QStringLiteral("sabato"));
    weekend.insert(QStringLiteral("is_weekend"), QStringLiteral("si"));
    if (const auto reply = RiveBrain::shared().reply(QStringLiteral("ciao"), weekend))
        rwPrint(QStringLiteral("  OK   <get is_weekend>==si → \"") + *reply + QLatin1Char('"'));
    else rwVerdictLine(false, QStringLiteral("<get is_weekend>==si → nessuna risposta (atteso: match saluti)"));
}

void sectionsEightToSeventeen(const QTimeZone& cal) {
    const auto at = [&](int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 0), cal); };
    const PetPlace rome{41.9028, 12.4964, QStringLiteral("Roma"), std::nullopt};
    const PetPlace jakarta{-6.2088, 106.8456, QStringLiteral("Giacarta"), std::nullopt};

    rwPrint(QStringLiteral("--- Stagioni per emisfero (Wave 3) ---"));
    check(QStringLiteral("season(agosto, senza posizione) = nord"), seasonIT(season(at(2026, 8, 15), cal)), QStringLiteral("estate"));
    check(QStringLiteral("season(marzo, senza posizione) = nord"), seasonIT(season(at(2026, 3, 15), cal)), QStringLiteral("primavera"));
    check(QStringLiteral("season(agosto, Roma 41.9°N)"), seasonIT(season(at(2026, 8, 15), cal, 41.9028)), QStringLiteral("estate"));
    check(QStringLiteral("season(agosto, Sydney 33.87°S) = inverno"), seasonIT(season(at(2026, 8, 15), cal, -33.8688)),
          QStringLiteral("inverno"));
    check(QStringLiteral("season(marzo, Sydney 33.87°S) = autunno"), seasonIT(season(at(2026, 3, 15), cal, -33.8688)),
          QStringLiteral("autunno"));
    check(QStringLiteral("season(agosto, Giacarta 6.2°S) = inverno (regola del segno)"),
          seasonIT(season(at(2026, 8, 15), cal, -6.2088)), QStringLiteral("inverno"));
    check(QStringLiteral("season(dicembre, Giacarta 6.2°S) = estate"), seasonIT(season(at(2026, 12, 15), cal, -6.2088)),
          QStringLiteral("estate"));
    check(QStringLiteral("season(agosto, equatore 0°) = nord"), seasonIT(season(at(2026, 8, 15), cal, 0.0)), QStringLiteral("estate"));
    checkBool(QStringLiteral("isSeasonChangeDay(1 marzo) vale per entrambi gli emisferi"), isSeasonChangeDay(at(2026, 3, 1), cal), true);
    check(QStringLiteral("season(1 marzo, sud) = autunno (cambia QUALE, non SE)"), seasonIT(season(at(2026, 3, 1), cal, -33.8688)),
          QStringLiteral("autunno"));

    rwPrint(QStringLiteral("--- Alba/tramonto NOAA (Wave 3, offline) ---"));
    checkSolar(QStringLiteral("Roma equinozio 2026-03-20"), 41.9028, 12.4964, "Europe/Rome", 2026, 3, 20, 373, 1102, 15);
    checkSolar(QStringLiteral("Roma solstizio estate 2026-06-21"), 41.9028, 12.4964, "Europe/Rome", 2026, 6, 21, 335, 1249, 15);
    checkSolar(QStringLiteral("Roma solstizio inverno 2026-12-21"), 41.9028, 12.4964, "Europe/Rome", 2026, 12, 21, 454, 1002, 15);
    checkSolar(QStringLiteral("Giacarta 2026-01-01"), -6.2088, 106.8456, "Asia/Jakarta", 2026, 1, 1, 342, 1090, 15);
    checkSolar(QStringLiteral("Giacarta 2026-06-21"), -6.2088, 106.8456, "Asia/Jakarta", 2026, 6, 21, 362, 1067, 15);
    checkSolar(QStringLiteral("Sydney 2026-08-15"), -33.8688, 151.2093, "Australia/Sydney", 2026, 8, 15, 394, 1045, 15);
    checkSolar(QStringLiteral("Tromsø 2026-06-21 (sole di mezzanotte)"), 69.6492, 18.9553, "Europe/Oslo", 2026, 6, 21,
               std::nullopt, std::nullopt, 15);
    checkSolar(QStringLiteral("Tromsø 2026-12-21 (notte polare)"), 69.6492, 18.9553, "Europe/Oslo", 2026, 12, 21,
               std::nullopt, std::nullopt, 15);
    const QTimeZone jkt("Asia/Jakarta");
    bool steady = true;
    for (const QDate& d : {QDate(2026, 1, 1), QDate(2026, 3, 20), QDate(2026, 6, 21), QDate(2026, 9, 23), QDate(2026, 12, 21)}) {
        const SolarTimes t = solarTimes(-6.2088, 106.8456, QDateTime(d, QTime(12, 0), jkt), jkt);
        const auto rise = minutesAfterMidnight(t.sunrise, jkt), set = minutesAfterMidnight(t.sunset, jkt);
        if (!rise || !set || *rise < 330 || *rise > 375 || *set < 1065 || *set > 1110) steady = false;
    }
    checkBool(QStringLiteral("Giacarta: alba 05:30-06:15 e tramonto 17:45-18:30 tutto l'anno"), steady, true);

    rwPrint(QStringLiteral("--- Finestra alba/tramonto (isWithin) ---"));
    const QDateTime T = at(2026, 6, 21, 20);
    checkBool(QStringLiteral("isWithin(20, target nil) = false"), isWithin(20, std::nullopt, T), false);
    checkBool(QStringLiteral("isWithin(20, esattamente sull'ora)"), isWithin(20, T, T), true);
    checkBool(QStringLiteral("isWithin(20, 19 min PRIMA)"), isWithin(20, T, T.addSecs(-1140)), true);
    checkBool(QStringLiteral("isWithin(20, 19 min DOPO)"), isWithin(20, T, T.addSecs(1140)), true);
    checkBool(QStringLiteral("isWithin(20, 21 min dopo) = false"), isWithin(20, T, T.addSecs(1260)), false);

    rwPrint(QStringLiteral("--- Mapping weather_code → contesto (Wave 3) ---"));
    using WC = WeatherContext;
    checkWeather(QStringLiteral("code 95 (temporale)"), 95, 18, WC::thunderstorm);
    checkWeather(QStringLiteral("code 99 (temporale + grandine)"), 99, 18, WC::thunderstorm);
    checkWeather(QStringLiteral("code 71 (neve debole)"), 71, 0, WC::snow);
    checkWeather(QStringLiteral("code 77 (granuli di neve)"), 77, 0, WC::snow);
    checkWeather(QStringLiteral("code 86 (rovesci di neve)"), 86, 1, WC::snow);
    checkWeather(QStringLiteral("code 51 (pioviggine)"), 51, 15, WC::rain);
    checkWeather(QStringLiteral("code 61 (pioggia)"), 61, 15, WC::rain);
    checkWeather(QStringLiteral("code 67 (pioggia gelata)"), 67, 15, WC::rain);
    checkWeather(QStringLiteral("code 82 (rovesci violenti)"), 82, 15, WC::rain);
    checkWeather(QStringLiteral("code 0 + 35° (caldo forte)"), 0, 35, WC::hot);
    checkWeather(QStringLiteral("code 0 + 33° (soglia caldo)"), 0, 33, WC::hot);
    checkWeather(QStringLiteral("code 0 + 3° (soglia freddo)"), 0, 3, WC::cold);
    checkWeather(QStringLiteral("code 0 + -8° (freddo pungente)"), 0, -8, WC::cold);
    checkWeather(QStringLiteral("code 0 + 20° (bello e mite) → nessuno"), 0, 20, std::nullopt);
    checkWeather(QStringLiteral("code 3 (coperto) + 20° → nessuno"), 3, 20, std::nullopt);
    checkWeather(QStringLiteral("code 45 (nebbia) + 10° → nessuno"), 45, 10, std::nullopt);
    checkWeather(QStringLiteral("code 95 + 34° → temporale (il cielo batte la temperatura)"), 95, 34, WC::thunderstorm);
    checkWeather(QStringLiteral("code 71 + 2° → neve (non freddo)"), 71, 2, WC::snow);

    rwPrint(QStringLiteral("--- Cache meteo: freschezza e coerenza col luogo ---"));
    const QDateTime noon = at(2026, 6, 21, 12);
    const WeatherSnapshot fresh{34, 0, 5, noon.addSecs(-600)};
    const WeatherSnapshot stale{34, 0, 5, noon.addSecs(-10800)};
    checkBool(QStringLiteral("cache fresca + stesso luogo → spendibile"),
              AmbientWeatherService::isUsable(fresh, 41.9028, 12.4964, rome, noon, 7200), true);
    checkBool(QStringLiteral("cache vecchia di 3h → NON spendibile"),
              AmbientWeatherService::isUsable(stale, 41.9028, 12.4964, rome, noon, 7200), false);
    checkBool(QStringLiteral("cache fresca ma di un ALTRO luogo → NON spendibile"),
              AmbientWeatherService::isUsable(fresh, 41.9028, 12.4964, jakarta, noon, 7200), false);
    checkBool(QStringLiteral("nessuna cache → NON spendibile"),
              AmbientWeatherService::isUsable(std::nullopt, std::nullopt, std::nullopt, rome, noon, 7200), false);
    checkBool(QStringLiteral("snapshot 34° con cielo sereno → contesto caldo"), weatherContext(0, 34) == WC::hot, true);

    rwPrint(QStringLiteral("--- Geocoding e meteo con client finto (zero rete) ---"));
    {
        StubOpenMeteo stub;
        stub.place = PetPlace{-6.2088, 106.8456, QStringLiteral("Giacarta, Indonesia"), std::nullopt};
        const auto found = stub.searchCityNow();
        checkBool(QStringLiteral("searchCity(città nota) restituisce lat/lon + nome"),
                  found && found->name == QStringLiteral("Giacarta, Indonesia"), true);
        checkBool(QStringLiteral("searchCity(città nota) restituisce la latitudine giusta"),
                  found && std::abs(found->latitude - -6.2088) < 0.001, true);
    }
    {
        StubOpenMeteo stub;
        checkBool(QStringLiteral("searchCity(città inesistente) → nil (non è un errore)"), !stub.searchCityNow().has_value(), true);
    }
    {
        StubOpenMeteo stub;
        stub.snapshot = WeatherSnapshot{12, 61, 8, QDateTime::currentDateTime()};
        const auto got = stub.fetchWeatherNow().snapshot;
        checkBool(QStringLiteral("fetchWeather(fixture pioggia) → contesto pioggia"),
                  got && weatherContext(got->weatherCode, got->temperatureC) == WC::rain, true);
    }
    {
        StubOpenMeteo stub;
        stub.shouldFail = true;
        checkBool(QStringLiteral("fetchWeather(rete giù) → nil, in silenzio"), !stub.fetchWeatherNow().snapshot.has_value(), true);
    }

    rwPrint(QStringLiteral("--- CannedPool Wave 3 — conteggio righe ---"));
    for (const auto& [name, pool] : {std::pair<const char*, const QStringList*>{"realWorldSunsetLines", &CannedPool::realWorldSunsetLines},
                                     {"realWorldSunriseLines", &CannedPool::realWorldSunriseLines}})
        rwVerdictLine(pool->size() >= 4 && pool->size() <= 5, QString::fromUtf8(name) + QStringLiteral(": ") +
                                                                  QString::number(pool->size()) + QStringLiteral(" righe (attese 4-5)"));
    const std::pair<WC, const QStringList*> weatherPools[] = {{WC::thunderstorm, &CannedPool::realWorldWeatherThunderstormLines},
                                                              {WC::snow, &CannedPool::realWorldWeatherSnowLines},
                                                              {WC::rain, &CannedPool::realWorldWeatherRainLines},
                                                              {WC::hot, &CannedPool::realWorldWeatherHotLines},
                                                              {WC::cold, &CannedPool::realWorldWeatherColdLines}};
    for (const auto& [c, pool] : weatherPools)
        rwVerdictLine(pool->size() >= 5 && pool->size() <= 6, QStringLiteral("realWorldWeatherLines(") + weatherContextRawValue(c) +
                                                                  QStringLiteral("): ") + QString::number(pool->size()) +
                                                                  QStringLiteral(" righe (attese 5-6)"),
                      true);
    for (const auto& [c, pool] : weatherPools) {
        if (c != WC::hot && c != WC::cold) continue;
        rwVerdictLine(std::all_of(pool->begin(), pool->end(), [](const QString& l) { return l.contains(QStringLiteral("{temp}")); }),
                      QStringLiteral("realWorldWeatherLines(") + weatherContextRawValue(c) +
                          QStringLiteral("): tutte le righe hanno {temp}"),
                      true);
    }
    for (const auto& [c, pool] : weatherPools) {
        if (c == WC::hot || c == WC::cold) continue;
        rwVerdictLine(std::none_of(pool->begin(), pool->end(), [](const QString& l) { return l.contains(QStringLiteral("{temp}")); }),
                      QStringLiteral("realWorldWeatherLines(") + weatherContextRawValue(c) + QStringLiteral("): nessun {temp} residuo"),
                      true);
    }
    bool noMarks = true;
    for (const QStringList* pool : {&CannedPool::realWorldSunriseLines, &CannedPool::realWorldSunsetLines})
        for (const QString& l : *pool)
            if (l.contains(QLatin1Char('{'))) noMarks = false;
    rwVerdictLine(noMarks, QStringLiteral("pool alba/tramonto senza marcatori da sostituire"), true);

    rwPrint(QStringLiteral("--- Chiavi di dedup dei contesti meteo ---"));
    check(QStringLiteral("WeatherContext.thunderstorm.rawValue"), weatherContextRawValue(WC::thunderstorm), QStringLiteral("weatherThunderstorm"));
    check(QStringLiteral("WeatherContext.snow.rawValue"), weatherContextRawValue(WC::snow), QStringLiteral("weatherSnow"));
    check(QStringLiteral("WeatherContext.rain.rawValue"), weatherContextRawValue(WC::rain), QStringLiteral("weatherRain"));
    check(QStringLiteral("WeatherContext.hot.rawValue"), weatherContextRawValue(WC::hot), QStringLiteral("weatherHot"));
    check(QStringLiteral("WeatherContext.cold.rawValue"), weatherContextRawValue(WC::cold), QStringLiteral("weatherCold"));

    rwPrint(QStringLiteral("--- Descrizione WMO in italiano (weatherDescriptionIT) ---"));
    const std::tuple<const char*, int, const char*> descriptions[] = {
        {"weatherDescriptionIT(0)", 0, "sereno"},         {"weatherDescriptionIT(3)", 3, "coperto"},
        {"weatherDescriptionIT(45 nebbia)", 45, "nebbia"}, {"weatherDescriptionIT(61 pioggia)", 61, "pioggia"},
        {"weatherDescriptionIT(75 neve)", 75, "neve"},    {"weatherDescriptionIT(82 rovesci)", 82, "rovesci di pioggia"},
        {"weatherDescriptionIT(95 temporale)", 95, "temporale"}, {"weatherDescriptionIT(999 sconosciuto)", 999, "tempo incerto"}};
    for (const auto& [label, code, want] : descriptions)
        check(QString::fromUtf8(label), weatherDescriptionIT(code), QString::fromUtf8(want));

    rwPrint(QStringLiteral("--- Arrotondamento coordinate (~1 km, mai le cifre piene) ---"));
    check(QStringLiteral("roundedCoordinates(Roma)"), LocationContext::roundedCoordinates(rome), QStringLiteral("41.90, 12.50"));
    check(QStringLiteral("roundedCoordinates(Giacarta, latitudine negativa)"), LocationContext::roundedCoordinates(jakarta),
          QStringLiteral("-6.21, 106.85"));
    check(QStringLiteral("roundedCoordinates(separatore decimale = punto anche con locale IT)"),
          LocationContext::roundedCoordinates(PetPlace{0.5, -0.5, QStringLiteral("x"), std::nullopt}), QStringLiteral("0.50, -0.50"));
}

void sectionsEighteenToTwentySix(const QTimeZone& cal) {
    using LocationContext::Style;
    const QDateTime N(QDate(2026, 6, 21), QTime(15, 0), cal);
    const PetPlace rome{41.9028, 12.4964, QStringLiteral("Roma"), std::nullopt};
    const WeatherSnapshot W{28.4, 61, 8.2, N.addSecs(-1500)};
    const PetPlace detected{-6.2088, 106.8456, PetPlace::defaultName(), std::nullopt};
    const auto block = [&](std::optional<PetPlace> p, std::optional<WeatherSnapshot> w, bool share, Style s = Style::full) {
        return LocationContext::promptBlock(p, w, share, N, cal, s);
    };

    rwPrint(QStringLiteral("--- Blocco di contesto: flag OFF = NIENTE posizione nel prompt ---"));
    const QString off = block(rome, W, false);
    checkBool(QStringLiteral("OFF: c'è il meteo (pioggia, 28°C)"), off.contains(QStringLiteral("pioggia")) && off.contains(QStringLiteral("28°C")), true);
    checkBool(QStringLiteral("OFF: c'è l'orario del tramonto"), off.contains(QStringLiteral("tramonto")), true);
    checkBool(QStringLiteral("OFF: c'è la stagione (estate)"), off.contains(QStringLiteral("estate")), true);
    checkBool(QStringLiteral("OFF: NESSUNA coordinata arrotondata nel blocco"),
              off.contains(QStringLiteral("41.90")) || off.contains(QStringLiteral("12.50")), false);
    checkBool(QStringLiteral("OFF: NESSUNA coordinata piena nel blocco"),
              off.contains(QStringLiteral("41.9028")) || off.contains(QStringLiteral("12.4964")), false);
    checkBool(QStringLiteral("OFF: NESSUN nome di città nel blocco"), off.contains(QStringLiteral("Roma")), false);
    checkBool(QStringLiteral("OFF: c'è la regola fattuale che impedisce di negare"), off.contains(QStringLiteral("COSA SAI DELLA POSIZIONE")), true);
    checkBool(QStringLiteral("OFF: la regola permette di usare ciò che l'utente dice in chat"), off.contains(QStringLiteral("usala normalmente")), true);
    checkBool(QStringLiteral("OFF: la regola offre la frase esatta per attivare"),
              off.contains(QStringLiteral("condividi la posizione col cervello")), true);

    rwPrint(QStringLiteral("--- Blocco di contesto: flag ON = coordinate ARROTONDATE + città ---"));
    const QString on = block(rome, W, true);
    checkBool(QStringLiteral("ON: ci sono le coordinate arrotondate"), on.contains(QStringLiteral("41.90, 12.50")), true);
    checkBool(QStringLiteral("ON: NON ci sono le coordinate piene"),
              on.contains(QStringLiteral("41.9028")) || on.contains(QStringLiteral("12.4964")), false);
    checkBool(QStringLiteral("ON: c'è il nome della città"), on.contains(QStringLiteral("Roma")), true);
    checkBool(QStringLiteral("ON: resta il livello 1 (meteo + tramonto)"),
              on.contains(QStringLiteral("28°C")) && on.contains(QStringLiteral("tramonto")), true);
    checkBool(QStringLiteral("ON: dice come revocare"), on.contains(QStringLiteral("smetti di condividere la posizione")), true);
    const QString detectedOn = block(detected, std::nullopt, true);
    checkBool(QStringLiteral("ON + posizione rilevata: ci sono le coordinate"), detectedOn.contains(QStringLiteral("-6.21, 106.85")), true);
    checkBool(QStringLiteral("ON + posizione rilevata: NON spaccia l'etichetta per una città"),
              detectedOn.contains(QStringLiteral("città: posizione rilevata")), false);

    rwPrint(QStringLiteral("--- Blocco di contesto: casi limite ---"));
    checkBool(QStringLiteral("nessuna posizione → blocco VUOTO (anche con flag ON)"), block(std::nullopt, W, true).isEmpty(), true);
    const QString noWeather = block(rome, std::nullopt, false);
    checkBool(QStringLiteral("senza cache meteo: nessuna riga meteo"), noWeather.contains(QStringLiteral("Che tempo fa")), false);
    checkBool(QStringLiteral("senza cache meteo: il sole c'è comunque"), noWeather.contains(QStringLiteral("tramonto")), true);
    const QTimeZone oslo("Europe/Oslo");
    const QString tromso = LocationContext::promptBlock(PetPlace{69.6492, 18.9553, QStringLiteral("Tromsø"), std::nullopt},
                                                        std::nullopt, false, QDateTime(QDate(2026, 6, 21), QTime(12, 0), oslo),
                                                        oslo, Style::full);
    checkBool(QStringLiteral("sole di mezzanotte: lo dice invece di stampare un orario finto"),
              tromso.contains(QStringLiteral("non sorge e non tramonta")), true);

    rwPrint(QStringLiteral("--- Posizione datata (cervello 05/10: «Jakarta» a Palermo) ---"));
    const PetPlace palermo{38.1157, 13.3615, QStringLiteral("Palermo"), N.addDays(-2)};
    const PetPlace jakartaOld{-6.2088, 106.8456, QStringLiteral("Giacarta"), N.addDays(-40)};
    checkBool(QStringLiteral("posizione di 2 giorni fa: nessun avviso"), !LocationContext::staleNote(palermo, N, cal).has_value(), true);
    const QString old = block(jakartaOld, std::nullopt, true);
    checkBool(QStringLiteral("posizione di 40 giorni fa: il blocco avvisa che può essere altrove"),
              old.contains(QStringLiteral("40 giorni fa")) && old.contains(QStringLiteral("potrebbe essere altrove")), true);
    checkBool(QStringLiteral("posizione senza data: avviso anche lì"), noWeather.contains(QStringLiteral("non so quando")), true);
    const QString oldCompact = block(jakartaOld, std::nullopt, false, Style::compact);
    checkBool(QStringLiteral("COMPACT + posizione vecchia: avviso, sempre su una riga"),
              oldCompact.contains(QStringLiteral("40 giorni fa")) && !oldCompact.trimmed().contains(QLatin1Char('\n')), true);

    rwPrint(QStringLiteral("--- Blocco COMPACT (modelli locali piccoli) ---"));
    const QString compactOff = block(rome, W, false, Style::compact);
    checkBool(QStringLiteral("COMPACT OFF: nessuna coordinata, nessuna città"),
              compactOff.contains(QStringLiteral("41.90")) || compactOff.contains(QStringLiteral("Roma")), false);
    checkBool(QStringLiteral("COMPACT OFF: c'è il meteo"), compactOff.contains(QStringLiteral("28°C")), true);
    checkBool(QStringLiteral("COMPACT OFF: sta su una riga sola"), compactOff.trimmed().contains(QLatin1Char('\n')), false);
    checkBool(QStringLiteral("COMPACT ON: ci sono le coordinate arrotondate"),
              block(rome, W, true, Style::compact).contains(QStringLiteral("41.90, 12.50")), true);

    rwPrint(QStringLiteral("--- Risposte canned (zero-brain, nessun LLM coinvolto) ---"));
    const auto canned = [&](std::optional<PetPlace> p, std::optional<WeatherSnapshot> w, bool share) {
        return LocationContext::cannedKnowledgeAnswer(p, w, share, N, cal);
    };
    checkBool(QStringLiteral("canned senza posizione: manda alle Impostazioni"),
              canned(std::nullopt, std::nullopt, false).contains(QStringLiteral("Meteo e posizione")), true);
    const QString cannedOff = canned(rome, W, false);
    checkBool(QStringLiteral("canned OFF: NON rivela la città"), cannedOff.contains(QStringLiteral("Roma")), false);
    checkBool(QStringLiteral("canned OFF: NON rivela le coordinate"), cannedOff.contains(QStringLiteral("41.9")), false);
    checkBool(QStringLiteral("canned OFF: offre la frase esatta per attivare"),
              cannedOff.contains(QStringLiteral("condividi la posizione col cervello")), true);
    const QString cannedOn = canned(rome, W, true);
    checkBool(QStringLiteral("canned ON: dice la città"), cannedOn.contains(QStringLiteral("Roma")), true);
    checkBool(QStringLiteral("canned ON: coordinate arrotondate, non piene"),
              cannedOn.contains(QStringLiteral("41.90, 12.50")) && !cannedOn.contains(QStringLiteral("41.9028")), true);
    checkBool(QStringLiteral("canned ON: dice come revocare"), cannedOn.contains(QStringLiteral("smetti di condividere la posizione")), true);

    rwPrint(QStringLiteral("--- Anteprima del blocco (flag OFF) ---"));
    rwPrint(off);
    rwPrint(QStringLiteral("--- Anteprima del blocco (flag ON) ---"));
    rwPrint(on);

    rwPrint(QStringLiteral("--- Intent di consenso: regex esatti, nessun match per inferenza ---"));
    IntentSeeds::registerAll();
    const QString shareOn = QStringLiteral("location.share-on"), shareOff = QStringLiteral("location.share-off"),
                  know = QStringLiteral("location.what-i-know");
    checkIntent(QStringLiteral("condividi la posizione col cervello"), shareOn);
    checkIntent(QStringLiteral("condividi la mia posizione"), shareOn);
    checkIntent(QStringLiteral("passa la posizione al cervello"), shareOn);
    checkIntent(QStringLiteral("smetti di condividere la posizione"), shareOff);
    checkIntent(QStringLiteral("non condividere più la mia posizione"), shareOff);
    checkIntent(QStringLiteral("che sai della mia posizione?"), know);
    checkIntent(QStringLiteral("sai dove sono?"), know);
    checkIntent(QStringLiteral("conosci la mia posizione"), know);
    checkIntent(QStringLiteral("mi stai geolocalizzando?"), know);
    checkNotIntent(QStringLiteral("sì"), shareOn, QStringLiteral(" da solo NON attiva il consenso"));
    checkNotIntent(QStringLiteral("va bene, fai pure"), shareOn, QStringLiteral(" NON attiva il consenso"));
    checkNotIntent(QStringLiteral("dove sono le mie foto?"), know, QStringLiteral(" non è una domanda sulla posizione"));
    checkIntent(QStringLiteral("non puoi usare la mia posizione"), shareOff);
    checkIntent(QStringLiteral("non voglio che condividi la mia posizione"), shareOff);
    checkIntent(QStringLiteral("non condividi la mia posizione, vero?"), shareOff);
    checkIntent(QStringLiteral("non condividere mai la mia posizione"), shareOff);
    checkIntent(QStringLiteral("smettila di condividere la mia posizione"), shareOff);
    checkIntent(QStringLiteral("perché condividi la mia posizione?"), know);
    checkIntent(QStringLiteral("condividi la posizione col cervello?"), know);
    checkIntent(QStringLiteral("puoi usare la mia posizione?"), know);
    checkNotIntent(QStringLiteral("condividi la posizione della cartella"), shareOn, QStringLiteral(" NON attiva il consenso"));
    checkNotIntent(QStringLiteral("sai dove sono le chiavi?"), know, QStringLiteral(" non è una domanda sulla posizione"));
    checkIntent(QStringLiteral("never share my location"), shareOff);
    checkIntent(QStringLiteral("please don't ever share my location"), shareOff);
    checkIntent(QStringLiteral("do you share my location?"), know);
    checkNotIntent(QStringLiteral("can you enable location sharing?"), shareOn, QStringLiteral(" NON attiva il consenso"));
}

// The toy lines the pet says after a throw: each holds its placeholder and fills cleanly.
int toySpontaneousSelfTest() {
    int failures = 0;
    const auto line = [&](bool ok, const QString& text) {
        rwPrint(QStringLiteral("  ") + (ok ? QStringLiteral("OK  ") : QStringLiteral("FAIL")) + text);
        if (!ok) ++failures;
    };
    const QStringList& dice = CannedPool::toySpontaneousDiceLines;
    const QStringList& coin = CannedPool::toySpontaneousCoinLines;
    rwPrint(QStringLiteral("--- 🎲 Giochetto spontaneo: pool dadi/moneta ---"));
    rwPrint(QStringLiteral("  OK   toySpontaneousDiceLines: ") + QString::number(dice.size()) + QStringLiteral(" righe"));
    rwPrint(QStringLiteral("  OK   toySpontaneousCoinLines: ") + QString::number(coin.size()) + QStringLiteral(" righe"));
    const auto missingDice = std::count_if(dice.begin(), dice.end(), [](const QString& l) { return !l.contains(QStringLiteral("{n}")); });
    line(missingDice == 0, QStringLiteral(" ogni riga dadi contiene {n} (mancante in ") + QString::number(missingDice) + QLatin1Char(')'));
    const auto missingCoin = std::count_if(coin.begin(), coin.end(), [](const QString& l) {
        return !l.contains(QStringLiteral("{esito}")) && !l.contains(QStringLiteral("{Esito}"));
    });
    line(missingCoin == 0,
         QStringLiteral(" ogni riga moneta contiene {esito}/{Esito} (mancante in ") + QString::number(missingCoin) + QLatin1Char(')'));
    for (const QString& l : dice) {
        QString filled = l;
        filled.replace(QStringLiteral("{n}"), QStringLiteral("7"));
        line(!filled.contains(QLatin1Char('{')), QStringLiteral(" sostituzione pulita: \"") + l + QLatin1Char('"'));
    }
    for (const QString& l : coin) {
        QString filled = l;
        filled.replace(QStringLiteral("{esito}"), QStringLiteral("testa")).replace(QStringLiteral("{Esito}"), QStringLiteral("Testa"));
        line(!filled.contains(QLatin1Char('{')), QStringLiteral(" sostituzione pulita: \"") + l + QLatin1Char('"'));
    }
    return failures;
}

}  // namespace

namespace RealWorldSelfTest {

int run() {
    rwFailures = 0;
    // Phrasings, grown lines, settings and the world's files of this run live in a throw-away home.
    const PrivateHome home;
    if (!home.isValid()) {
        rwPrint(QStringLiteral("--- RealWorldContext self-test ---"));
        rwPrint(QStringLiteral("  FAIL cartella temporanea privata: non riesco a crearla, la prova non tocca i tuoi file"));
        rwPrint(QStringLiteral("--- Esito: 1 FALLIMENTI ---"));
        return 1;
    }
    QTimeZone cal("Europe/Rome");
    if (!cal.isValid()) cal = QTimeZone::systemTimeZone();
    rwPrint(QStringLiteral("--- RealWorldContext self-test ---"));
    sectionsOneToSeven(cal);
    sectionsEightToSeventeen(cal);
    sectionsEighteenToTwentySix(cal);
    rwFailures += BrainPackSelfTest::brainPackSelfTest();
    rwFailures += toySpontaneousSelfTest();
    rwFailures += BrainPackSelfTest::brainPack2SelfTest();
    rwPrint(QStringLiteral("--- Esito: ") +
            (rwFailures == 0 ? QStringLiteral("TUTTO OK") : QString::number(rwFailures) + QStringLiteral(" FALLIMENTI")) +
            QStringLiteral(" ---"));
    std::fflush(stdout);
    return rwFailures == 0 ? 0 : 1;
}

}  // namespace RealWorldSelfTest
