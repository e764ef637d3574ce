#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "Model/PetPlace.h"
#include "Services/RealWorld/OpenMeteo.h"

class Defaults;
class AmbientWeatherService;

// The place-and-weather block of a model prompt, and the pet's own answer about the user's place.
// Without the consent the block carries weather, sun and season only; with it also the coordinates
// rounded to a hundredth of a degree and the city name. Full coordinates never reach a model.
namespace LocationContext {

enum class Style { full, compact };

// The block for the present state: the saved place, the cached weather, the consent.
QString currentPromptBlock(const QDateTime& now, const QTimeZone& calendar, Style style, const Defaults& defaults,
                           const AmbientWeatherService& weather);
QString promptBlock(const std::optional<PetPlace>& place, const std::optional<WeatherSnapshot>& weather,
                    bool shareWithBrain, const QDateTime& now, const QTimeZone& calendar, Style style);
std::optional<QString> staleNote(const PetPlace& place, const QDateTime& now, const QTimeZone& calendar);
QString hhmm(const QDateTime& date, const QTimeZone& calendar);
QString cannedKnowledgeAnswer(const std::optional<PetPlace>& place, const std::optional<WeatherSnapshot>& weather,
                              bool shareWithBrain, const QDateTime& now, const QTimeZone& calendar);
// "41.90, 12.50": two decimals with a point whatever the user's locale.
QString roundedCoordinates(const PetPlace& place);

}  // namespace LocationContext
