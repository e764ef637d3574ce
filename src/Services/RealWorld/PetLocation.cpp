#include "Services/RealWorld/PetLocation.h"

#include <cmath>

#include "Platform/Defaults.h"

namespace PetLocation {

namespace {

std::optional<double> petLocationCoordinate(const Defaults& d, const char* key, double bound) {
    const nlohmann::json v = d.value(QString::fromLatin1(key));
    if (!v.is_number()) return std::nullopt;
    const double x = v.get<double>();
    if (!std::isfinite(x) || x < -bound || x > bound) return std::nullopt;
    return x;
}

}  // namespace

std::optional<PetPlace> current(const Defaults& d) {
    const auto lat = petLocationCoordinate(d, latitudeKey, 90);
    const auto lon = petLocationCoordinate(d, longitudeKey, 180);
    if (!lat || !lon) return std::nullopt;
    PetPlace place;
    place.latitude = *lat;
    place.longitude = *lon;
    const QString name = d.stringValue(QString::fromLatin1(nameKey)).trimmed();
    place.name = name.isEmpty() ? PetPlace::defaultName() : name;
    if (const auto at = d.optionalString(QString::fromLatin1(savedAtKey))) {
        const QDateTime t = QDateTime::fromString(*at, Qt::ISODate);
        if (t.isValid()) place.savedAt = t;
    }
    return place;
}

std::optional<PetPlace> current() { return current(Defaults::shared()); }

void save(const PetPlace& place, Defaults& d, const QDateTime& now) {
    d.setDouble(QString::fromLatin1(latitudeKey), place.latitude);
    d.setDouble(QString::fromLatin1(longitudeKey), place.longitude);
    d.setString(QString::fromLatin1(nameKey), place.name);
    d.setString(QString::fromLatin1(savedAtKey), now.toUTC().toString(Qt::ISODate));
}

void save(const PetPlace& place) { save(place, Defaults::shared(), QDateTime::currentDateTimeUtc()); }

void clear(Defaults& d) {
    for (const char* key : {latitudeKey, longitudeKey, nameKey, savedAtKey, shareWithBrainKey})
        d.remove(QString::fromLatin1(key));
}

void clear() { clear(Defaults::shared()); }

bool shareWithBrain(const Defaults& d) {
    return current(d).has_value() && d.boolValue(QString::fromLatin1(shareWithBrainKey), false);
}

bool setShareWithBrain(Defaults& d, bool on) {
    if (on && !current(d)) return false;
    d.setBool(QString::fromLatin1(shareWithBrainKey), on);
    return true;
}

}  // namespace PetLocation
