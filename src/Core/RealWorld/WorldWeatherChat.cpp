#include "Core/Pet/OwedAnswers.h"
#include "Core/RealWorld/WorldRealWorld.h"

#include <QPointer>
#include <QRegularExpression>

#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/WeatherService.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

namespace {

const QRegularExpression& weatherChatPattern(const char* pattern) {
    // Compiled once per pattern; the table below is fixed.
    static std::map<const char*, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, QRegularExpression(QString::fromUtf8(pattern),
                                                       QRegularExpression::CaseInsensitiveOption |
                                                           QRegularExpression::UseUnicodePropertiesOption))
                 .first;
    return it->second;
}

QString weatherChatTrimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t'))) ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t'))) --e;
    return s.mid(b, e - b);
}

QCoro::Task<> weatherChatLookup(QPointer<World> world, std::optional<PetPlace> place, QString city, Defaults* defaults,
                                QString token) {
    std::optional<QString> reply;
    if (place) reply = co_await WeatherService::phraseForUserPosition(*place);
    else reply = co_await WeatherService::phraseForCity(city, {}, defaults);
    if (!world) co_return;
    WorldRealWorld::finishWeatherIntercept(*world, reply.value_or(QStringLiteral("non riesco a leggere il meteo, scusa")),
                                           token);
}

}  // namespace

namespace WorldRealWorld {

std::optional<QString> detectWeatherIntent(const QString& text) {
    static const char* const cityPatterns[] = {
        R"(\bmeteo\s+(?:di\s+|a\s+|in\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))",
        R"(\btempo\s+(?:a\s+|in\s+|di\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))",
        R"(\bche\s+tempo\s+fa\s+(?:a\s+|in\s+|di\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))",
        R"(\bpioverà\s+(?:a\s+|in\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))",
        R"(\bquanti\s+gradi\s+(?:a\s+|ci\s+sono\s+a\s+|fa\s+a\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))",
        // The temperature somewhere is its weather, as "quanti gradi a Torino" is; the temperature
        // alone stays a question about the computer.
        R"(\btemperatura\s+(?:(?:fa|c['’]è|ci\s+sono)\s+)?(?:a|in)\s+([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))",
    };
    static const char* const genericPatterns[] = {
        R"(^\s*meteo\??\s*$)",  R"(\bche\s+tempo\s+fa\b)", R"(^\s*(che\s+)?tempo\b)", R"(\bcom['\s]+è\s+il\s+tempo\b)",
        R"(\bpioverà\b)",       R"(\bnevica\b)",           R"(\bquanti\s+gradi\b)",
    };
    for (const char* p : cityPatterns) {
        const auto& re = weatherChatPattern(p);
        if (!re.isValid()) continue;
        const auto m = re.match(text);
        if (!m.hasMatch() || m.lastCapturedIndex() < 1) continue;
        const QString city = weatherChatTrimSpaces(m.captured(1));
        if (!city.isEmpty()) return city;
    }
    for (const char* p : genericPatterns) {
        const auto& re = weatherChatPattern(p);
        if (re.isValid() && re.match(text).hasMatch()) return QString();
    }
    return std::nullopt;
}

void handleWeatherIntercept(World& world, const QString& cityIn) {
    QString city = cityIn;
    std::optional<PetPlace> place;
    QString checking;
    if (city.isEmpty()) place = PetLocation::current(world.defaults());
    if (place) {
        world.services().eventLog->event(QStringLiteral("weather"), QStringLiteral("fetching weather at user position"));
        checking = QStringLiteral("controllo che tempo fa fuori da te…");
    } else {
        if (city.isEmpty())
            city = world.defaults().stringValue(QString::fromLatin1(WeatherService::defaultCityKey), QStringLiteral("Roma"));
        world.services().eventLog->event(QStringLiteral("weather"),
                                  QStringLiteral("fetching weather for: \"") + city + QStringLiteral("\""));
        checking = QStringLiteral("controllo il meteo di ") + city + QStringLiteral("…");
    }
    OwedAnswers::showWaitingNow(world.pet, checking, 8.0);
    // The lookup carries its question: a later question's lookup may end first.
    const QString token = world.noteDeferredAnswer(QStringLiteral("weather"));
    weatherChatLookup(QPointer<World>(&world), place, city, &world.defaults(), token);
}

void finishWeatherIntercept(World& world, const QString& reply, const QString& token) {
    std::optional<PetMemory::TurnScope> answering;
    if (const auto id = world.takeDeferredAnswer(token)) answering.emplace(world.memory, *id);
    world.services().eventLog->event(QStringLiteral("weather"), QStringLiteral("result: ") + reply);
    OwedAnswers::showNow(world.pet, reply, 6.0);
    if (world.services().voice->enabled()) world.services().voice->speakInternal(reply);
    world.memory.addChat(ChatMessage{world.clock().wallNow(), false, reply, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(world.memory);
    ChatUpdates::shared().post();
    world.services().chat->traceFinish(reply, std::nullopt);
}

}  // namespace WorldRealWorld
