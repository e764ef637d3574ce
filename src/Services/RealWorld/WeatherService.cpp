#include "Services/RealWorld/WeatherService.h"
#include "Model/JsonParse.h"

#include <charconv>
#include <cstdio>
#include <cmath>

#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"
#include "Services/RealWorld/OpenMeteo.h"

namespace WeatherService {

// Named rather than anonymous: the coroutine frames of the public operations hold these types.
namespace phrase_detail {

struct WeatherPhraseInfo {
    double temperature = 0;
    int code = 0;
    double wind = 0;
};

// Geocoding: the first hit's coordinates, no hit, or a failure of the service itself.
struct WeatherPhraseCoords {
    enum class Outcome { found, notFound, unreachable } outcome = Outcome::notFound;
    double lat = 0, lon = 0;
};

const QString& weatherPhraseNoAnswer() {
    static const QString s = QStringLiteral("il meteo non risponde, riprova fra poco");
    return s;
}

QCoro::Task<WeatherPhraseCoords> weatherPhraseGeocode(QString city, QString base, double timeout) {
    QUrl url(base + QStringLiteral("/v1/search"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("name"), city);
    q.addQueryItem(QStringLiteral("count"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("language"), QStringLiteral("it"));
    q.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    url.setQuery(q);
    using O = WeatherPhraseCoords::Outcome;
    if (!url.isValid()) co_return WeatherPhraseCoords{O::unreachable};
    const HttpResponse r = co_await HttpClient::get(url, timeout);
    // No answer or a server error is the service's trouble, not an unknown city.
    if (r.transportFailed() || r.status >= 500) co_return WeatherPhraseCoords{O::unreachable};
    if (r.status != 200) co_return WeatherPhraseCoords{O::notFound};
    const auto json = Json::parseOrDiscarded(r.body);
    if (!json.is_object()) co_return WeatherPhraseCoords{O::unreachable};
    const auto results = json.find("results");
    if (results == json.end() || results->is_null()) co_return WeatherPhraseCoords{O::notFound};
    if (!results->is_array()) co_return WeatherPhraseCoords{O::unreachable};
    for (const auto& hit : *results) {
        if (!hit.is_object() || !hit.contains("latitude") || !hit.contains("longitude") ||
            !hit["latitude"].is_number() || !hit["longitude"].is_number())
            co_return WeatherPhraseCoords{O::unreachable};
    }
    if (results->empty()) co_return WeatherPhraseCoords{O::notFound};
    const auto& first = results->front();
    co_return WeatherPhraseCoords{O::found, first["latitude"].get<double>(), first["longitude"].get<double>()};
}

std::optional<double> weatherPhraseNumber(const nlohmann::json& obj, const char* key, bool& mistyped) {
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) {
        mistyped = true;
        return std::nullopt;
    }
    return it->get<double>();
}

QCoro::Task<std::optional<WeatherPhraseInfo>> weatherPhraseCurrent(double lat, double lon, QString base, double timeout) {
    QUrl url(base + QStringLiteral("/v1/forecast"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("latitude"), shortestDecimal(lat));
    q.addQueryItem(QStringLiteral("longitude"), shortestDecimal(lon));
    q.addQueryItem(QStringLiteral("current"), QStringLiteral("temperature_2m,weather_code,wind_speed_10m"));
    q.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    url.setQuery(q);
    if (!url.isValid() || !std::isfinite(lat) || !std::isfinite(lon)) co_return std::nullopt;
    const HttpResponse r = co_await HttpClient::get(url, timeout);
    if (r.status != 200) co_return std::nullopt;
    const auto json = Json::parseOrDiscarded(r.body);
    if (!json.is_object()) co_return std::nullopt;
    const auto cur = json.find("current");
    if (cur == json.end() || cur->is_null()) co_return std::nullopt;
    if (!cur->is_object()) co_return std::nullopt;
    bool mistyped = false;
    const auto temp = weatherPhraseNumber(*cur, "temperature_2m", mistyped);
    const auto wind = weatherPhraseNumber(*cur, "wind_speed_10m", mistyped);
    std::optional<int> code;
    if (const auto c = cur->find("weather_code"); c != cur->end() && !c->is_null()) {
        if (c->is_number_integer()) code = c->get<int>();
        else mistyped = true;
    }
    if (mistyped || !temp || !code) co_return std::nullopt;
    co_return WeatherPhraseInfo{*temp, *code, wind.value_or(0.0)};
}

QString weatherPhraseBase(const QString& given, bool geocoding) {
    if (!given.isEmpty()) return given;
    return geocoding ? OpenMeteoClient::configuredGeocodingBase() : OpenMeteoClient::configuredForecastBase();
}

}  // namespace phrase_detail

using namespace phrase_detail;

// "%.0f" as the C formatter rounds: exact halves go to the even neighbour. No decimal point is printed,
// so the process locale cannot change the text.
QString wholeDegrees(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return QString::fromLatin1(buf);
}

QString shortestDecimal(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    if (std::isfinite(value) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString italianFor(int code) {
    switch (code) {
        case 0: return QStringLiteral("sereno");
        case 1: case 2: return QStringLiteral("poco nuvoloso");
        case 3: return QStringLiteral("coperto");
        case 45: case 48: return QStringLiteral("nebbia");
        case 51: case 53: case 55: return QStringLiteral("pioviggine");
        case 56: case 57: return QStringLiteral("pioviggine gelata");
        case 61: case 63: case 65: return QStringLiteral("pioggia");
        case 66: case 67: return QStringLiteral("pioggia gelata");
        case 71: case 73: case 75: return QStringLiteral("neve");
        case 77: return QStringLiteral("granelli di neve");
        case 80: case 81: case 82: return QStringLiteral("rovesci di pioggia");
        case 85: case 86: return QStringLiteral("rovesci di neve");
        case 95: return QStringLiteral("temporale");
        case 96: case 99: return QStringLiteral("temporale con grandine");
        default: return QStringLiteral("tempo strano");
    }
}

QString windWords(double kmh) {
    if (kmh < 5) return QStringLiteral("vento assente");
    if (kmh < 15) return QStringLiteral("vento debole");
    if (kmh < 30) return QStringLiteral("vento moderato");
    return QStringLiteral("vento forte");
}

QString formatPhrase(const QString& city, double temperatureC, int code, double windKmh) {
    return QStringLiteral("a ") + city + QStringLiteral(" c'è ") + italianFor(code) + QStringLiteral(", ") +
           wholeDegrees(temperatureC) + QStringLiteral("°C, ") + windWords(windKmh);
}

QCoro::Task<std::optional<QString>> phraseForUserPosition(PetPlace place, Endpoints endpoints) {
    const auto info =
        co_await weatherPhraseCurrent(place.latitude, place.longitude, weatherPhraseBase(endpoints.forecast, false), endpoints.timeoutSeconds);
    if (!info) co_return weatherPhraseNoAnswer();
    const QString name = place.name.trimmed();
    if (!name.isEmpty() && name.compare(PetPlace::defaultName(), Qt::CaseInsensitive) != 0)
        co_return formatPhrase(name, info->temperature, info->code, info->wind);
    co_return QStringLiteral("fuori da te c'è ") + italianFor(info->code) + QStringLiteral(", ") +
        wholeDegrees(info->temperature) + QStringLiteral("°C");
}

QCoro::Task<std::optional<QString>> phraseForCity(QString city, Endpoints endpoints, Defaults* defaults) {
    const QString trimmed = city.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    const auto coords = co_await weatherPhraseGeocode(trimmed, weatherPhraseBase(endpoints.geocoding, true), endpoints.timeoutSeconds);
    if (coords.outcome == WeatherPhraseCoords::Outcome::unreachable) co_return weatherPhraseNoAnswer();
    if (coords.outcome == WeatherPhraseCoords::Outcome::notFound)
        co_return QStringLiteral("non riesco a trovare ") + trimmed + QStringLiteral(" sulla mappa");
    const auto info = co_await weatherPhraseCurrent(coords.lat, coords.lon, weatherPhraseBase(endpoints.forecast, false), endpoints.timeoutSeconds);
    if (!info) co_return weatherPhraseNoAnswer();
    (defaults ? *defaults : Defaults::shared()).setString(QString::fromLatin1(defaultCityKey), trimmed);
    co_return formatPhrase(trimmed, info->temperature, info->code, info->wind);
}

}  // namespace WeatherService
