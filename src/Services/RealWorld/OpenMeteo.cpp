#include "Services/RealWorld/OpenMeteo.h"
#include "Model/JsonParse.h"

#include <climits>
#include <cmath>

#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"

namespace {

QString openMeteoBase(const char* key, const char* fallback) {
    QString set = Defaults::shared().stringValue(QString::fromLatin1(key)).trimmed();
    while (set.endsWith(QLatin1Char('/'))) set.chop(1);
    return set.isEmpty() ? QString::fromLatin1(fallback) : set;
}

OpenMeteoError openMeteoError(OpenMeteoError::Kind kind, int status = 0, QString detail = {}) {
    return OpenMeteoError{kind, status, std::move(detail)};
}

// A 200 answer's body, or why there is none.
std::optional<OpenMeteoError> openMeteoCheck(const HttpResponse& r) {
    if (r.transportFailed()) return openMeteoError(OpenMeteoError::Kind::transport, 0, r.error);
    if (r.status != 200) return openMeteoError(OpenMeteoError::Kind::badResponse, r.status);
    return std::nullopt;
}

std::optional<int> openMeteoIntegral(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto i = v.get<long long>();
        if (i < INT_MIN || i > INT_MAX) return std::nullopt;
        return int(i);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX) return int(d);
    }
    return std::nullopt;
}

}  // namespace

OpenMeteoClient::OpenMeteoClient(QString geocodingBase, QString forecastBase, const Clock* clock)
    : geocodingBase_(geocodingBase.isEmpty() ? configuredGeocodingBase() : geocodingBase),
      forecastBase_(forecastBase.isEmpty() ? configuredForecastBase() : forecastBase),
      clock_(clock) {}

QString OpenMeteoClient::configuredGeocodingBase() {
    return openMeteoBase("weather.geocodingBaseURL", "https://geocoding-api.open-meteo.com");
}

QString OpenMeteoClient::configuredForecastBase() {
    return openMeteoBase("weather.forecastBaseURL", "https://api.open-meteo.com");
}

QString OpenMeteoClient::fourDecimals(double value) { return QString::asprintf("%.4f", value); }

QUrl OpenMeteoClient::searchUrl(const QString& base, const QString& trimmedName) {
    QUrl url(base + QStringLiteral("/v1/search"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("name"), trimmedName);
    q.addQueryItem(QStringLiteral("count"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("language"), QStringLiteral("it"));
    url.setQuery(q);
    return url;
}

QUrl OpenMeteoClient::forecastUrl(const QString& base, double latitude, double longitude) {
    QUrl url(base + QStringLiteral("/v1/forecast"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("latitude"), fourDecimals(latitude));
    q.addQueryItem(QStringLiteral("longitude"), fourDecimals(longitude));
    q.addQueryItem(QStringLiteral("current"), QStringLiteral("temperature_2m,weather_code,wind_speed_10m"));
    q.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    url.setQuery(q);
    return url;
}

CitySearchResult OpenMeteoClient::parseSearch(const QByteArray& body) {
    const auto json = Json::parseOrDiscarded(body);
    if (json.is_discarded()) return {std::nullopt, openMeteoError(OpenMeteoError::Kind::notJSON)};
    if (!json.is_object()) return {std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    const auto it = json.find("results");
    if (it == json.end() || !it->is_array() || it->empty()) return {};
    for (const auto& r : *it)
        if (!r.is_object()) return {};  // not an array of objects: the service knows no such city
    const auto& first = it->front();
    if (first.empty()) return {std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    const auto lat = first.find("latitude");
    const auto lon = first.find("longitude");
    const auto name = first.find("name");
    if (lat == first.end() || !lat->is_number() || lon == first.end() || !lon->is_number() || name == first.end() ||
        !name->is_string())
        return {std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    PetPlace place;
    place.latitude = lat->get<double>();
    place.longitude = lon->get<double>();
    place.name = QString::fromStdString(name->get<std::string>());
    const auto country = first.find("country");
    if (country != first.end() && country->is_string())
        place.name += QStringLiteral(", ") + QString::fromStdString(country->get<std::string>());
    return {place, std::nullopt};
}

WeatherResult OpenMeteoClient::parseForecast(const QByteArray& body, const QDateTime& fetchedAt) {
    const auto json = Json::parseOrDiscarded(body);
    if (json.is_discarded()) return {std::nullopt, openMeteoError(OpenMeteoError::Kind::notJSON)};
    const auto malformed = WeatherResult{std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    if (!json.is_object()) return malformed;
    const auto cur = json.find("current");
    if (cur == json.end() || !cur->is_object()) return malformed;
    const auto temp = cur->find("temperature_2m");
    const auto code = cur->find("weather_code");
    if (temp == cur->end() || !temp->is_number() || code == cur->end()) return malformed;
    const auto codeValue = openMeteoIntegral(*code);
    if (!codeValue) return malformed;
    WeatherSnapshot s;
    s.temperatureC = temp->get<double>();
    s.weatherCode = *codeValue;
    const auto wind = cur->find("wind_speed_10m");
    s.windSpeedKmh = (wind != cur->end() && wind->is_number()) ? wind->get<double>() : 0.0;
    s.fetchedAt = fetchedAt;
    return {s, std::nullopt};
}

QCoro::Task<CitySearchResult> OpenMeteoClient::searchCity(QString name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return CitySearchResult{};
    const QUrl url = searchUrl(geocodingBase_, trimmed);
    if (!url.isValid()) co_return CitySearchResult{std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    const HttpResponse r = co_await HttpClient::get(url, timeoutSeconds);
    if (auto err = openMeteoCheck(r)) co_return CitySearchResult{std::nullopt, err};
    co_return parseSearch(r.body);
}

QCoro::Task<WeatherResult> OpenMeteoClient::fetchWeather(double latitude, double longitude) {
    const QUrl url = forecastUrl(forecastBase_, latitude, longitude);
    if (!url.isValid() || !std::isfinite(latitude) || !std::isfinite(longitude))
        co_return WeatherResult{std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    const HttpResponse r = co_await HttpClient::get(url, timeoutSeconds);
    if (auto err = openMeteoCheck(r)) co_return WeatherResult{std::nullopt, err};
    const QDateTime now = (clock_ ? *clock_ : Clock::system()).wallNow();
    co_return parseForecast(r.body, now);
}

WeatherResult StubOpenMeteo::fetchWeatherNow() const {
    if (shouldFail) return {std::nullopt, openMeteoError(OpenMeteoError::Kind::badResponse, 500)};
    if (!snapshot) return {std::nullopt, openMeteoError(OpenMeteoError::Kind::malformed)};
    return {snapshot, std::nullopt};
}

std::optional<PetPlace> StubOpenMeteo::searchCityNow() const {
    if (shouldFail) return std::nullopt;
    return place;
}

QCoro::Task<WeatherResult> StubOpenMeteo::fetchWeather(double, double) { co_return fetchWeatherNow(); }
