#pragma once

#include <optional>

#include <QString>
#include <QCoro/QCoroTask>

#include "Model/PetPlace.h"

class Defaults;

// The chat's weather sentences: their own requests to the geocoding and forecast endpoints (not the
// ambient cache), every failure turned into a fixed Italian sentence.
namespace WeatherService {

inline constexpr const char* defaultCityKey = "Weather.defaultCity";

struct Endpoints {
    QString geocoding;  // empty: the configured one
    QString forecast;
    double timeoutSeconds = 6.0;
};

// The weather at the saved place, or the failure sentence; always a text.
QCoro::Task<std::optional<QString>> phraseForUserPosition(PetPlace place, Endpoints endpoints = {});
// Nothing for a blank city; else the sentence or a failure sentence. A success remembers the city
// under "Weather.defaultCity" in `defaults` (the shared store when null).
QCoro::Task<std::optional<QString>> phraseForCity(QString city, Endpoints endpoints = {}, Defaults* defaults = nullptr);

QString italianFor(int code);
QString windWords(double kmh);
// "a Milano c'è pioggia, 12°C, vento debole".
QString formatPhrase(const QString& city, double temperatureC, int code, double windKmh);
// The shortest decimal that reads back to the same value, with a point ("12.0", "41.9028").
QString shortestDecimal(double value);

}  // namespace WeatherService
