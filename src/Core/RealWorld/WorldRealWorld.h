#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class World;

// The world's answers about the outside: weather and sun questions in chat, and the user's consent
// to pass the place to the model. They act on the world like its own chat handlers.
namespace WorldRealWorld {

// The city a weather question names (empty when it names none), or nothing when it is no such question.
std::optional<QString> detectWeatherIntent(const QString& text);
// Shows the checking bubble now and delivers the answer when the service replies.
void handleWeatherIntercept(World& world, const QString& city);
// The answer, under the question whose lookup was given `token`.
void finishWeatherIntercept(World& world, const QString& reply, const QString& token);

// `wantsSunrise`: true sunrise, false sunset, nothing both; clock times in `tz`.
QString sunTimesPhrase(const World& world, std::optional<bool> wantsSunrise, const QDateTime& now, const QTimeZone& tz);
void tellSunTimesFromIntent(World& world, const QString& userMessage, std::optional<bool> wantsSunrise);

void tellLocationKnowledgeFromIntent(World& world, const QString& userMessage);
void enableLocationSharingFromIntent(World& world, const QString& userMessage);
void disableLocationSharingFromIntent(World& world, const QString& userMessage);

// The once-a-day roll of a spontaneous remark: marks the key, draws against the talkativeness,
// avoids the last line said under the key, then shows, speaks and logs. True when it spoke.
bool realWorldRollAndFire(World& world, const QString& key, const QStringList& pool, const QDateTime& now,
                          double duration);
// The birthday remarks of a pet `years` old, its age written in words in each.
QStringList birthdayLines(int years);
// The desktop switched theme: a remark when it went dark in the evening on a free pet.
void handleSystemThemeChange(World& world, bool dark);

}  // namespace WorldRealWorld
