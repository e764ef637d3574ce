#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

class World;

// The world's answers about the outside: weather and sun questions in chat, and the user's consent
// to pass the place to the model. They act on the world like its own chat handlers.
namespace WorldRealWorld {

// The city a weather question names (empty when it names none), or nothing when it is no such question.
std::optional<QString> detectWeatherIntent(const QString& text);
// Shows the checking bubble now and delivers the answer when the service replies.
void handleWeatherIntercept(World& world, const QString& city);
void finishWeatherIntercept(World& world, const QString& reply);

// `wantsSunrise`: true sunrise, false sunset, nothing both; clock times in `tz`.
QString sunTimesPhrase(const World& world, std::optional<bool> wantsSunrise, const QDateTime& now, const QTimeZone& tz);
void tellSunTimesFromIntent(World& world, const QString& userMessage, std::optional<bool> wantsSunrise);

void tellLocationKnowledgeFromIntent(World& world, const QString& userMessage);
void enableLocationSharingFromIntent(World& world, const QString& userMessage);
void disableLocationSharingFromIntent(World& world, const QString& userMessage);

}  // namespace WorldRealWorld
