#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "Model/PetPlace.h"

// A guess of where the user is from the machine's time zone: the coordinates the time-zone
// database gives the zone's main city (zone1970.tab). Only a guess, and named as one.
namespace ZoneGuess {

// The place of `zoneId` ("Europe/Rome") in a zone1970.tab text; nothing when the zone is not
// listed or its line does not read. The name is the city and says that it is a guess.
std::optional<PetPlace> placeFor(const QByteArray& zoneTable, const QString& zoneId);

// The same for the system time zone, from the system's table (capped read).
std::optional<PetPlace> systemGuess(const QString& tablePath = QStringLiteral("/usr/share/zoneinfo/zone1970.tab"));

// The words the pet puts after the city's name.
QString guessSuffix();

}  // namespace ZoneGuess
