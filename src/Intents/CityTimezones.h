#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QTimeZone>

// The built-in table of cities and their time zones, for "che ore sono a Tokyo?" without a network.
namespace CityTimezones {

// Lower-case name → IANA identifier.
const QHash<QString, QString>& table();

// A city name in any case, trimmed; nothing when the table does not have it or the system does not
// know its zone.
std::optional<QTimeZone> lookup(const QString& name);

// The table first, then the time-zone database's own city names ("reykjavik", "europe/oslo").
std::optional<QTimeZone> lookupAnywhere(const QString& name);

}  // namespace CityTimezones
