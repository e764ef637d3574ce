#include "Services/RealWorld/AmbientWeatherService.h"

#include <cmath>

#include "Platform/Defaults.h"
#include "Services/RealWorld/PetLocation.h"

namespace {

// Holds the client and only a weak hold on the service's state: a service gone meanwhile makes the
// answer harmless.
QCoro::Task<> ambientWeatherFetch(std::weak_ptr<AmbientWeatherService::State> weak,
                                  std::shared_ptr<WeatherFetching> client, double lat, double lon) {
    const WeatherResult result = co_await client->fetchWeather(lat, lon);
    const auto state = weak.lock();
    if (!state) co_return;
    state->inFlight = false;
    if (!result.snapshot) co_return;
    state->snapshot = result.snapshot;
    state->snapshotLat = lat;
    state->snapshotLon = lon;
}

}  // namespace

AmbientWeatherService& AmbientWeatherService::shared() {
    static AmbientWeatherService* instance = new AmbientWeatherService;  // lives as long as the process
    return *instance;
}

AmbientWeatherService::AmbientWeatherService(std::shared_ptr<WeatherFetching> client, Defaults* defaults)
    : client_(client ? std::move(client) : std::make_shared<OpenMeteoClient>()), defaults_(defaults) {}

AmbientWeatherService::~AmbientWeatherService() = default;

void AmbientWeatherService::setClient(std::shared_ptr<WeatherFetching> client) {
    client_ = client ? std::move(client) : std::make_shared<OpenMeteoClient>();
}

bool AmbientWeatherService::samePlace(std::optional<double> lat, std::optional<double> lon, const PetPlace& place) {
    if (!lat || !lon) return false;
    return std::fabs(*lat - place.latitude) < 0.01 && std::fabs(*lon - place.longitude) < 0.01;
}

void AmbientWeatherService::refreshIfNeeded(const QDateTime& now) {
    const auto place = PetLocation::current(defaults_ ? *defaults_ : Defaults::shared());
    if (!place) return;
    State& s = *state_;
    if (s.inFlight) return;
    if (samePlace(s.lastAttemptLat, s.lastAttemptLon, *place) && s.lastAttemptAt &&
        s.lastAttemptAt->msecsTo(now) < qint64(minInterval * 1000))
        return;
    s.lastAttemptAt = now;
    s.lastAttemptLat = place->latitude;
    s.lastAttemptLon = place->longitude;
    s.inFlight = true;
    ambientWeatherFetch(state_, client_, place->latitude, place->longitude);
}

std::optional<WeatherSnapshot> AmbientWeatherService::usableSnapshot(const PetPlace& place, const QDateTime& now) const {
    const State& s = *state_;
    if (!isUsable(s.snapshot, s.snapshotLat, s.snapshotLon, place, now, maxUsableAge)) return std::nullopt;
    return s.snapshot;
}

void AmbientWeatherService::reset() {
    State& s = *state_;
    s.snapshot.reset();
    s.snapshotLat.reset();
    s.snapshotLon.reset();
    s.lastAttemptAt.reset();
    s.lastAttemptLat.reset();
    s.lastAttemptLon.reset();
}

bool AmbientWeatherService::isUsable(const std::optional<WeatherSnapshot>& snapshot, std::optional<double> snapLat,
                                     std::optional<double> snapLon, const PetPlace& place, const QDateTime& now,
                                     double maxAge) {
    if (!snapshot || !snapLat || !snapLon) return false;
    if (!samePlace(snapLat, snapLon, place)) return false;
    if (!snapshot->fetchedAt.isValid() || !now.isValid() || std::isnan(maxAge)) return false;
    const double age = snapshot->fetchedAt.msecsTo(now) / 1000.0;
    return age <= maxAge;
}
