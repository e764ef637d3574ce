#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include "Model/PetPlace.h"

class Clock;

// The current weather at one place at one moment, in the service's default units (°C, km/h).
struct WeatherSnapshot {
    double temperatureC = 0;
    int weatherCode = 0;
    double windSpeedKmh = 0;
    QDateTime fetchedAt;

    friend bool operator==(const WeatherSnapshot& a, const WeatherSnapshot& b) {
        return a.temperatureC == b.temperatureC && a.weatherCode == b.weatherCode &&
               a.windSpeedKmh == b.windSpeedKmh && a.fetchedAt == b.fetchedAt;
    }
};

// Why a weather request failed. `transport`: no HTTP answer (no network, refused, time-out);
// `badResponse`: a status other than 200 (`status`); `notJSON`: a body that does not parse;
// `malformed`: a required field missing or mistyped.
struct OpenMeteoError {
    enum class Kind { transport, badResponse, notJSON, malformed };
    Kind kind = Kind::malformed;
    int status = 0;
    QString detail;
};

struct WeatherResult {
    std::optional<WeatherSnapshot> snapshot;
    std::optional<OpenMeteoError> error;
};

// A city search: a place, no place (the service knows no such city), or an error.
struct CitySearchResult {
    std::optional<PetPlace> place;
    std::optional<OpenMeteoError> error;
};

class WeatherFetching {
public:
    virtual ~WeatherFetching() = default;
    virtual QCoro::Task<WeatherResult> fetchWeather(double latitude, double longitude) = 0;
};

// The Open-Meteo client: a city search on the geocoding endpoint and the current weather on the
// forecast endpoint. Stateless apart from where it asks; hosts come from the settings
// "weather.geocodingBaseURL" and "weather.forecastBaseURL" (the public service when unset).
class OpenMeteoClient final : public WeatherFetching {
public:
    // Empty base URLs mean the configured ones; `clock` stamps the snapshots (the system clock when null).
    explicit OpenMeteoClient(QString geocodingBase = {}, QString forecastBase = {}, const Clock* clock = nullptr);

    // The longest wait for an answer (10 s; tests shorten it).
    double timeoutSeconds = 10.0;

    QCoro::Task<CitySearchResult> searchCity(QString name);
    QCoro::Task<WeatherResult> fetchWeather(double latitude, double longitude) override;

    static QString configuredGeocodingBase();
    static QString configuredForecastBase();
    // "%.4f" with a point whatever the user's locale.
    static QString fourDecimals(double value);
    static QUrl searchUrl(const QString& base, const QString& trimmedName);
    static QUrl forecastUrl(const QString& base, double latitude, double longitude);
    // Pure parsers of the two answers, for the tests and the client alike.
    static CitySearchResult parseSearch(const QByteArray& body);
    static WeatherResult parseForecast(const QByteArray& body, const QDateTime& fetchedAt);

private:
    QString geocodingBase_;
    QString forecastBase_;
    const Clock* clock_;
};

// The fake client for the self-tests: answers from its fields, ignores the coordinates and the query.
class StubOpenMeteo final : public WeatherFetching {
public:
    std::optional<WeatherSnapshot> snapshot;
    std::optional<PetPlace> place;
    bool shouldFail = false;

    QCoro::Task<WeatherResult> fetchWeather(double latitude, double longitude) override;
    WeatherResult fetchWeatherNow() const;
    std::optional<PetPlace> searchCityNow() const;
};
